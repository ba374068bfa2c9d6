/*
 * Makes a control whose caption and picture live in the button itself and are pushed into the
 * current template's children after every template change. Generic property tables reach the
 * button through the two entry pairs below. applyTemplate drops the old child references, finds
 * new ones under the template root, then replays the held caption and picture into them. copyFrom,
 * writeProperties and readProperties first let ControlNode handle its own part, then carry the
 * caption and picture (and, when copying, the play-piece flag).
 */
#include "engine/controls/ButtonNode.h"
#include "engine/core/Event.h"
#include "engine/visual/PropertyDataVisual.h"
#include "engine/core/PropertySet.h"
#include "engine/visual/AtlasTexture.h"
#include "engine/visual/SpriteNode.h"
#include "engine/visual/TextNode.h"

namespace engine {

namespace {

// Unchecked downcast: these entries are reached through ButtonNode's table and through tables that
// append it, such as CheckBoxNode's, whose objects all derive from ButtonNode.
ButtonNode& buttonOf(PropertyTableOwner& object) { return static_cast<ButtonNode&>(object); }

void setTextEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) { buttonOf(o).setText(getPropertyStringW(v)); }
CountedRef<IPropertyData> getTextEntry(PropertyTableOwner& o) {
    return CountedRef<IPropertyData>(makeStringWProperty(buttonOf(o).getText()));
}
void setImageEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    buttonOf(o).setImage(atlasTextureFromProperty(v));
}
CountedRef<IPropertyData> getImageEntry(PropertyTableOwner& o) {
    return CountedRef<IPropertyData>(makeAtlasTextureData(buttonOf(o).getImage()));
}

// Each name id is made on the first call and reused by every later template lookup.
NameId textNameId() {
    static const NameId id = makeNameId("Text");
    return id;
}

NameId imageNameId() {
    static const NameId id = makeNameId("Image");
    return id;
}

}  // namespace

// ControlNode is built with mostDerived false, so linking to the parent happens here, after
// focus-on-hover is set; CheckBoxNode passes false to this constructor in the same way.
ButtonNode::ButtonNode(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived)
    : ControlNode(context, parent, manager, false) {
    setFocusOnHover(true);
    linkToParent(parent, mostDerived);
}

ButtonNode::~ButtonNode() {
    textChild_.reset();
    imageChild_.reset();
    image_.reset();
}

const PropertyTable& ButtonNode::classPropertyTable() {
    static const PropertyTable table = [] {
        PropertyTable t;
        appendPropertyTable(t, ControlNode::classPropertyTable());
        t.add("Text", &setTextEntry, &getTextEntry);
        t.add("Image", &setImageEntry, &getImageEntry);
        return t;
    }();
    return table;
}

const PropertyTable& ButtonNode::getPropertyTable() const { return classPropertyTable(); }

AtlasTextureContent* ButtonNode::getImage() const { return image_.get(); }
TextNode* ButtonNode::getTextChild() const { return textChild_.get(); }
SpriteNode* ButtonNode::getImageChild() const { return imageChild_.get(); }

void ButtonNode::setText(const stringw& text) {
    text_ = text;
    if (textChild_) textChild_->setText(text_);
}

void ButtonNode::setImage(AtlasTextureContent* image) {
    // A different picture replaces the held reference; passing the one already held leaves the
    // reference as it is.
    if (image != image_.get()) image_ = CountedRef<AtlasTextureContent>::share(image);
    // The child is refreshed every time: its picture may have been changed
    // by a state since.
    if (imageChild_) imageChild_->setAtlasTexture(image_.get());
}

// A press is kept only when it is a left-button press on an enabled button and findNodeAt finds a
// node at its window coordinates.
bool ButtonNode::keepsSecondClick(Event* event) {
    if (!event || event->getTypeId() != EventId::LeftButtonDownEvent || !isEnabled()) return false;
    const auto* press = static_cast<const MouseEvent*>(event);
    return findNodeAt(vector2df(static_cast<float>(press->getX()), static_cast<float>(press->getY()))) != nullptr;
}

// Without a manager there is no template to apply. `keep` holds a reference to the button while
// the template is rebuilt.
void ButtonNode::applyTemplate() {
    if (!getManager()) return;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    ControlNode::applyTemplate();
    // The children are cleared before the lookup, so a template without "Text" or "Image" leaves
    // no reference into the previous look.
    textChild_.reset();
    imageChild_.reset();
    if (ControlNode* root = getTemplateRoot()) {
        textChild_ = CountedRef<TextNode>::share(nodeCast<TextNode>(root->findChild(textNameId(), 1)));
        imageChild_ = CountedRef<SpriteNode>::share(nodeCast<SpriteNode>(root->findChild(imageNameId(), 1)));
    }
    if (textChild_) textChild_->setText(text_);
    // Passing the held picture back through setImage pushes it into the new image child.
    setImage(image_.get());
}

void ButtonNode::copyFrom(BaseNode* source, BaseNode* manager) {
    // A null source or the button itself is ignored; the caption, picture and play-piece flag come
    // only from another ButtonNode.
    if (!source || source == this) return;
    ControlNode::copyFrom(source, manager);
    if (ButtonNode* other = nodeCast<ButtonNode>(source)) {
        setText(other->text_);
        setImage(other->image_.get());
        playPiece_ = other->playPiece_;
    }
}

void ButtonNode::writeProperties(PropertySet* set) {
    if (!set) return;
    ControlNode::writeProperties(set);
    // An empty caption and a null picture are left out of the set; readProperties keeps the
    // current value when an entry is absent.
    if (!text_.empty()) set->add("Text", CountedRef<IPropertyData>(makeStringWProperty(text_)));
    if (image_) set->add("Image", CountedRef<IPropertyData>(makeAtlasTextureData(image_.get())));
}

void ButtonNode::readProperties(PropertySet* set) {
    if (!set) return;
    ControlNode::readProperties(set);
    if (set->indexOf("Text") >= 0) setText(getPropertyStringW(set->find("Text")));
    if (set->indexOf("Image") >= 0) setImage(atlasTextureFromProperty(set->find("Image")));
}

}  // namespace engine
