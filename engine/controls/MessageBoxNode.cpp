/*
 * Binds a message box scene to its template and closes it with the index of the pressed button.
 * applyTemplate finds the title and body text nodes and the "Button" children under the template
 * root, then shows the stored texts on them, so texts set before the template exists still appear
 * once it is applied. A press from a bound button is matched by identity to give the result before
 * the scene closes. A box with a single enabled button also answers Enter and Escape.
 */
#include "engine/controls/MessageBoxNode.h"
#include "engine/controls/ButtonNode.h"

#include "engine/core/KeyCodes.h"
#include "engine/core/PropertyData.h"
#include "engine/core/PropertyTable.h"
#include "engine/visual/TextNode.h"

namespace engine {

namespace {

// Each name id is made once, on the first call, and reused after that.
NameId titleNameId() {
    static const NameId id = makeNameId("TitleText");
    return id;
}
NameId bodyNameId() {
    static const NameId id = makeNameId("BodyText");
    return id;
}
NameId buttonNameId() {
    static const NameId id = makeNameId("Button");
    return id;
}

// Shows a caption on a button through its "Text" property, so that a button
// kind that shows its text in its own way gets it too.
void setCaption(ButtonNode* button, const stringw& text) {
    const PropertyTable& table = button->getPropertyTable();
    const int32_t index = table.indexOf("Text");
    // A button kind without a "Text" property silently gets no caption.
    if (index < 0) return;
    table.set(*button, index, CountedRef<IPropertyData>(makeStringWProperty(text)));
}

}  // namespace

MessageBoxNode::MessageBoxNode(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived)
    : SceneNode(context, parent, manager, false) {
    linkToParent(parent, mostDerived);
}

MessageBoxNode::~MessageBoxNode() = default;

SceneNode* MessageBoxNode::create(const CreationContext* context, BaseNode* manager) {
    return new MessageBoxNode(context, nullptr, manager, true);
}

void MessageBoxNode::installMessageBoxMaker() { SceneManager::setMessageBoxMaker(&MessageBoxNode::create); }

const EventMap<MessageBoxNode>& MessageBoxNode::getEventMap() {
    static const EventMap<MessageBoxNode> map(
        ControlNode::getEventMap(),
        {
            {EventId::NodePressedEvent,
             [](MessageBoxNode& n, Event* e) { return n.onEvent58(dynamic_cast<NodePressedEvent*>(e)); }},
        });
    return map;
}

// ---- Texts ---------------------------------------------------------------------------

void MessageBoxNode::setTitleText(const stringw& text) {
    titleText_ = text;
    if (titleChild_) titleChild_->setText(titleText_);
}

void MessageBoxNode::setBodyText(const stringw& text) {
    bodyText_ = text;
    if (bodyChild_) bodyChild_->setText(bodyText_);
}

void MessageBoxNode::setButtonTexts(const array<stringw>& texts) {
    buttonTexts_ = texts;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // Texts beyond the button count are kept but shown nowhere. With the texts {"OK",
        // "Cancel"} and three buttons, the third button gets an empty caption.
        setCaption(buttons_[i].get(), i < buttonTexts_.size() ? buttonTexts_[static_cast<uint32_t>(i)] : stringw());
    }
}

void MessageBoxNode::showTexts() {
    setTitleText(titleText_);
    setBodyText(bodyText_);
    // A copy is passed so that the argument is not the member that setButtonTexts assigns to.
    setButtonTexts(array<stringw>(buttonTexts_));
}

// ---- Template ------------------------------------------------------------------------

void MessageBoxNode::applyTemplate() {
    // Without a manager nothing is rebound, and the old children and texts stay as they were.
    if (!getManager()) return;
    // Holds the box for the whole call, so replacing the template cannot destroy it midway.
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    ControlNode::applyTemplate();
    // The old bindings are dropped before the search. A template lacking a title, a body or
    // buttons then leaves them empty instead of pointing into the replaced template.
    titleChild_.reset();
    bodyChild_.reset();
    buttons_.clear();
    if (ControlNode* root = getTemplateRoot()) {
        if (TextNode* title = nodeCast<TextNode>(root->findChild(titleNameId(), 1)))
            titleChild_ = CountedRef<TextNode>::share(title);
        if (TextNode* body = nodeCast<TextNode>(root->findChild(bodyNameId(), 1)))
            bodyChild_ = CountedRef<TextNode>::share(body);
        // Only direct children are scanned. A button's position among the matches is the result it
        // later gives.
        for (uint32_t i = 0; i < root->getChildCount(); ++i) {
            BaseNode* child = root->getChild(i);
            if (child->getName() != buttonNameId()) continue;
            if (ButtonNode* button = nodeCast<ButtonNode>(child)) buttons_.push_back(CountedRef<ButtonNode>::share(button));
        }
    }
    // Shows the stored texts on the newly bound children.
    showTexts();
}

// ---- Events --------------------------------------------------------------------------

bool MessageBoxNode::onEvent58(NodePressedEvent* event) {
    if (!event) return false;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // Presses from nodes other than the bound buttons fall through as unhandled.
        if (buttons_[i].get() != event->getNode()) continue;
        // closeScene may release the last outside reference to the box, so it is held until the
        // handler returns.
        CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
        // The result is stored before closing, so it is already set when the manager reports it.
        result_ = static_cast<int32_t>(i);
        const SceneTransitionNames& names = sceneTransitionNames();
        closeScene(0, names.navBackFrom, names.navBackTo);
        return true;
    }
    return false;
}

ButtonNode* MessageBoxNode::closingKeyButton(int32_t key) const {
    if (key != KeyCode::Enter && key != KeyCode::Escape) return nullptr;
    if (buttons_.size() != 1 || !isEnabled() || !buttons_[0]->isEnabled()) return nullptr;
    return buttons_[0].get();
}

bool MessageBoxNode::onEvent31(KeyDownEvent* event) {
    if (event && closingKeyButton(event->getKey())) return true;
    return SceneNode::onEvent31(event);
}

bool MessageBoxNode::onEvent32(KeyUpEvent* event) {
    ButtonNode* button = event ? closingKeyButton(event->getKey()) : nullptr;
    if (!button) return SceneNode::onEvent32(event);
    // The button is held while press runs, because the press can close the box and release the
    // bound buttons.
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(button);
    button->press();
    return true;
}

bool MessageBoxNode::routeToChildren(int32_t mode, Event* event) {
    if (SceneNode::routeToChildren(mode, event)) return true;
    // A disabled box keeps input from its buttons as from its children.
    if (!isEnabled() && event && event->isOfType(EventId::InputEvent)) return false;
    // A copy: a button's handler may apply the template again.
    const std::vector<CountedRef<ButtonNode>> buttons = buttons_;
    for (const CountedRef<ButtonNode>& button : buttons) {
        if (button->deliver(mode, event)) return true;
    }
    return false;
}

}  // namespace engine
