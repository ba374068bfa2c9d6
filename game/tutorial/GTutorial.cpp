#include "game/tutorial/GTutorial.h"
#include "engine/controls/ButtonNode.h"
#include "engine/controls/ListNode.h"
#include "engine/core/BaseNode.h"
#include "engine/core/ControlNode.h"
#include "engine/core/Event.h"
#include "engine/core/IContentManager.h"
#include "engine/core/Logger.h"
#include "engine/core/PropertyData.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneNode.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/TextRoutines.h"
#include "engine/core/XmlReader.h"
#include "engine/platform/EngineDevice.h"
#include "engine/visual/SpriteNode.h"
#include "engine/visual/TextNode.h"
#include "game/common/GameServices.h"
#include "game/common/GBaseSceneNode.h"
#include "game/common/GameEvents.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/level/GBuildingNode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

using namespace engine;

namespace {

const wchar_t* const kValue = L"Value";

bool isElement(XmlReader& reader, const wchar_t* name) {
    return reader.getNodeType() == irr::io::EXN_ELEMENT && reader.getNodeName() == name;
}

// The "Action" elements of an "Actions" block, up to the block's end.
void readActions(XmlReader& reader, GTutorialStep& step) {
    const int32_t depth = reader.getDepth();
    if (reader.finishEmptyElement()) return;
    while (reader.readInside(depth)) {
        if (reader.getNodeType() != irr::io::EXN_ELEMENT) continue;
        if (reader.getNodeName() == L"Action") {
            CountedRef<GTutorialAction> action(createTutorialAction(reader.getAttributeValue(L"Type")));
            if (action) {
                action->read(reader);
                step.actions.push_back(action);
            }
        }
        reader.skipElement();
    }
}

void readArrows(XmlReader& reader, GTutorialStep& step) {
    const int32_t depth = reader.getDepth();
    if (reader.finishEmptyElement()) return;
    while (reader.readInside(depth)) {
        if (reader.getNodeType() != irr::io::EXN_ELEMENT) continue;
        if (reader.getNodeName() == L"Arrow") {
            GTutorialArrow arrow;
            arrow.position = parseVector3d(reader.getAttributeValue(L"Position"));
            arrow.rotation = vector3df(0.0f, 0.0f, reader.getAttributeValueAsFloat(L"Rotation", 0.0f));
            const stringc target(reader.getAttributeValue(L"Target"));
            if (target.size() > 0) arrow.target = makeNameId(target);
            arrow.scale = reader.getAttributeValueAsFloat(L"Scale", 1.0f);
            if (!(arrow.scale > 0.0f)) {
                getLogger().log("A tutorial arrow's Scale must be above 0; the arrow keeps its full size",
                                stringc(reader.getAttributeValue(L"Scale")).c_str(), LOG_ERROR);
                arrow.scale = 1.0f;
            }
            step.arrows.push_back(arrow);
        }
        reader.skipElement();
    }
}

// A "Hint" is one step. Besides the window's place and text, its actions and
// arrows, it may say what it talks about where its actions do not, so that
// neither its window nor its arrows hide it:
//   <Subject Nodes="Place01;MoneyNode" ChildrenOf="Buildings" Reach="true"/>
// "Nodes" names nodes of the scene (building places, HUD panels, map
// places), "ChildrenOf" nodes whose every shown child counts (all the places
// of a town or a road), and Reach="true" the selected building with the
// farthest it reaches. An arrow's "Target" names the node it points at;
// without one, what lies just past its tip counts. An arrow's "Scale" (1 by
// default) shrinks it where what it points at stands close among others.
void readHint(XmlReader& reader, GTutorialStep& step) {
    step.messageBox = equalWide(reader.getAttributeValue(L"MessageBox"), L"true");
    step.linnet = equalWide(reader.getAttributeValue(L"Linnet"), L"true");
    const int32_t depth = reader.getDepth();
    if (reader.finishEmptyElement()) return;
    while (reader.readInside(depth)) {
        if (reader.getNodeType() != irr::io::EXN_ELEMENT) continue;
        const stringw& name = reader.getNodeName();
        if (name == L"Actions") {
            readActions(reader, step);
            continue;
        }
        if (name == L"Arrows") {
            readArrows(reader, step);
            continue;
        }
        if (name == L"Position") {
            step.position = parseVector3d(reader.getAttributeValue(kValue));
        } else if (name == L"TextBgType") {
            step.textBgType = reader.getAttributeValueAsInt(kValue, 0);
        } else if (name == L"TextPosition") {
            step.textPosition = parseVector3d(reader.getAttributeValue(kValue));
            step.textPosition.Z = 1.0f;
        } else if (name == L"Text") {
            step.stepText = reader.getAttributeValue(kValue);
        } else if (name == L"Subject") {
            step.subjectNodes = splitBySemicolon(stringc(reader.getAttributeValue(L"Nodes")));
            step.subjectChildrenOf = splitBySemicolon(stringc(reader.getAttributeValue(L"ChildrenOf")));
            step.subjectReach = equalWide(reader.getAttributeValue(L"Reach"), L"true");
        } else if (name == L"ImageFilename") {
            step.imageFilename = stringc(reader.getAttributeValue(kValue));
        }
        reader.skipElement();
    }
}


// Whether the node draws anything of its own: a plain node or control only
// holds its children, whatever its (often default) bounds.
bool drawsItself(const BaseNode* node) {
    const int32_t type = node->getTypeId();
    return type != BaseNode::kTypeId && type != ControlNode::kTypeId;
}

// What a node draws of its own, placed at `place`: a sprite its picture
// (whatever its bounds), another drawing node its bounds, a plain node nothing.
rectf drawnRect(const BaseNode* node, const vector2df& place) {
    rectf local(0.0f, 0.0f, 0.0f, 0.0f);
    const auto* sprite = dynamic_cast<const SpriteNode*>(node);
    if (!(sprite && sprite->getDrawnRect(local)) && drawsItself(node)) {
        local = rectf(0.0f, 0.0f, node->getBounds().X, node->getBounds().Y);
    }
    return rectf(place.X + local.UpperLeftCorner.X, place.Y + local.UpperLeftCorner.Y,
                 place.X + local.LowerRightCorner.X, place.Y + local.LowerRightCorner.Y);
}

// The rectangle the window's shown parts cover, relative to its place: its
// visible children (the text with its panel, the buttons) and the visible
// parts under them. A button covers what its template draws: its own bounds,
// and those of its hidden hover backdrop, are left at the default size, far
// larger than the link or face it shows.
void addCover(const BaseNode* node, const vector2df& at, rectf& cover, bool& any) {
    for (uint32_t i = 0; i < node->getChildCount(); ++i) {
        const BaseNode* child = node->getChild(i);
        if (!child->isVisible()) continue;
        const vector2df place(at.X + child->getPosition().X, at.Y + child->getPosition().Y);
        const auto* control = dynamic_cast<const ControlNode*>(child);
        if (const BaseNode* look = control ? control->getTemplateRoot() : nullptr) {
            addCover(look, vector2df(place.X + look->getPosition().X, place.Y + look->getPosition().Y), cover, any);
        } else if (const rectf r = drawnRect(child, place); r.getWidth() > 0.0f && r.getHeight() > 0.0f) {
            if (any) {
                cover.addInternalPoint(r.UpperLeftCorner);
                cover.addInternalPoint(r.LowerRightCorner);
            } else {
                cover = r;
                any = true;
            }
        }
        addCover(child, place, cover, any);
    }
}

float overlap(const rectf& a, const rectf& b) {
    const float w = std::min(a.LowerRightCorner.X, b.LowerRightCorner.X) -
                    std::max(a.UpperLeftCorner.X, b.UpperLeftCorner.X);
    const float h = std::min(a.LowerRightCorner.Y, b.LowerRightCorner.Y) -
                    std::max(a.UpperLeftCorner.Y, b.UpperLeftCorner.Y);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}


// The window's sizes, largest first: it shrinks only where no place is free.
const float kWindowScales[] = {1.0f, 0.85f, 0.7f};
// The part of an arrow at its tip that may touch what it points at.
constexpr float kArrowTip = 12.0f;
constexpr float kPi = 3.14159265f;
constexpr int32_t kBuildingNodeType = 1139;

// A cover relative to the window's place, placed and scaled about that place.
rectf placedCover(const rectf& cover, const vector2df& at, float scale) {
    return rectf(at.X + cover.UpperLeftCorner.X * scale, at.Y + cover.UpperLeftCorner.Y * scale,
                 at.X + cover.LowerRightCorner.X * scale, at.Y + cover.LowerRightCorner.Y * scale);
}

// The rectangle a text's letters cover on the virtual screen: its laid-out
// glyphs (a title's bounds are far wider than the words centred in them), or
// its bounds while it has no font to lay them out with; empty for a text that
// shows nothing.
rectf inkRectOf(const TextNode* text) {
    const rectf none(0.0f, 0.0f, 0.0f, 0.0f);
    if (text->getText().size() == 0) return none;
    const rectf place = screenRectOf(text);
    if (text->getGlyphQuadCount() == 0) return text->getFont() ? none : place;
    rectf ink;
    bool any = false;
    for (uint32_t i = 0; i < text->getGlyphQuadCount(); ++i) {
        for (const auto& vertex : text->getGlyphQuad(i).vertices) {
            const vector2df at(place.UpperLeftCorner.X + vertex.Pos.X, place.UpperLeftCorner.Y + vertex.Pos.Y);
            if (any) {
                ink.addInternalPoint(at);
            } else {
                ink = rectf(at, at);
                any = true;
            }
        }
    }
    return any && ink.getWidth() > 0.0f && ink.getHeight() > 0.0f ? ink : none;
}

// What a node shows on the screen: its bounds, or for a control what its
// template draws (as for the window's buttons), and its shown parts; for a
// text, its letters.
rectf shownRectOf(const BaseNode* node) {
    if (const auto* text = dynamic_cast<const TextNode*>(node)) return inkRectOf(text);
    rectf rect = screenRectOf(node);
    const vector2df origin = rect.UpperLeftCorner;
    bool any = rect.getWidth() > 0.0f && rect.getHeight() > 0.0f;
    const auto* control = dynamic_cast<const ControlNode*>(node);
    if (const BaseNode* look = control ? control->getTemplateRoot() : nullptr) {
        any = false;
        addCover(look, vector2df(origin.X + look->getPosition().X, origin.Y + look->getPosition().Y), rect, any);
    }
    addCover(node, origin, rect, any);
    return any ? rect : rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

// Every node of that name under the root.
void collectNamed(const BaseNode* root, NameId name, std::vector<const BaseNode*>& found) {
    if (!root) return;
    for (uint32_t i = 0; i < root->getChildCount(); ++i) {
        const BaseNode* child = root->getChild(i);
        if (child->getName() == name) found.push_back(child);
        collectNamed(child, name, found);
    }
}

stringc nameOf(NameId name) {
    const stringc& text = nameOfId(name);
    return text.size() > 0 ? text : stringc("a node");
}

stringc text(const rectf& r) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.0f, %.0f)-(%.0f, %.0f)", r.UpperLeftCorner.X, r.UpperLeftCorner.Y,
                  r.LowerRightCorner.X, r.LowerRightCorner.Y);
    return stringc(buffer);
}

// The building the player selected among the scene's, or none.
const GBuildingNode* selectedBuilding(const BaseNode* node) {
    if (!node || !node->isVisible()) return nullptr;
    if (node->isOfType(kBuildingNodeType)) {
        const auto* building = static_cast<const GBuildingNode*>(node);
        return building->isFocused() ? building : nullptr;
    }
    for (uint32_t i = 0; i < node->getChildCount(); ++i) {
        if (const GBuildingNode* found = selectedBuilding(node->getChild(i))) return found;
    }
    return nullptr;
}

// The farthest a building reaches on the screen: its serve area, or the
// boosted one a feature gives for a while when that is larger.
rectf widestReachOf(const GBuildingNode* building) {
    const GBuildingConfig* record = building->getRecord();
    if (!record) return rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const recti area = building->serveAreaRect(nullptr);
    const vector2df size(std::max(record->ServeArea.X, record->BoostedServeArea.X),
                         std::max(record->ServeArea.Y, record->BoostedServeArea.Y));
    if (size.X <= 0.0f || size.Y <= 0.0f) return rectf(0.0f, 0.0f, 0.0f, 0.0f);
    // The area is in the building's parent's space; the screen rect adds the parents.
    const rectf own = screenRectOf(building);
    const vector2df shift(own.UpperLeftCorner.X - building->getPosition().X,
                          own.UpperLeftCorner.Y - building->getPosition().Y);
    const vector2df centre(shift.X + (area.UpperLeftCorner.X + area.LowerRightCorner.X) / 2.0f,
                           shift.Y + (area.UpperLeftCorner.Y + area.LowerRightCorner.Y) / 2.0f);
    return rectf(centre.X - size.X / 2.0f, centre.Y - size.Y / 2.0f, centre.X + size.X / 2.0f,
                 centre.Y + size.Y / 2.0f);
}

// The shown texts, buttons and list items under the node (see
// GTutorial::screenItems), leaving out the skipped nodes and the scenes that
// scene managers of their own show inside.
void collectScreenItems(const BaseNode* node, const std::vector<const BaseNode*>& skipped, bool listItem,
                        std::vector<GTutorial::ScreenItem>& items) {
    if (!node->isVisible() || std::find(skipped.begin(), skipped.end(), node) != skipped.end()) return;
    if (node->isOfType(SceneManager::kTypeId)) return;
    if (const auto* text = dynamic_cast<const TextNode*>(node)) {
        const rectf ink = inkRectOf(text);
        if (ink.getWidth() > 0.0f) items.push_back({node, ink, true});
    } else if (listItem || node->isOfType(ButtonNode::kTypeId)) {
        const rectf shown = shownRectOf(node);
        if (shown.getWidth() > 0.0f && shown.getHeight() > 0.0f) items.push_back({node, shown, false});
    }
    // A control's look (a card's title, a button's caption) is drawn from
    // its template, beside its children.
    const auto* control = dynamic_cast<const ControlNode*>(node);
    if (const BaseNode* look = control ? control->getTemplateRoot() : nullptr) {
        collectScreenItems(look, skipped, false, items);
    }
    // A list's items stand in its element container: each is one item.
    const auto* list = dynamic_cast<const ListNode*>(node);
    const BaseNode* container = list ? list->getElementContainer() : nullptr;
    for (uint32_t i = 0; i < node->getChildCount(); ++i) {
        const BaseNode* child = node->getChild(i);
        if (child != container) {
            collectScreenItems(child, skipped, false, items);
        } else if (child->isVisible()) {
            for (uint32_t e = 0; e < child->getChildCount(); ++e)
                collectScreenItems(child->getChild(e), skipped, true, items);
        }
    }
}

bool isUnder(const BaseNode* node, const BaseNode* ancestor) {
    for (; node; node = node->getParent()) {
        if (node == ancestor) return true;
    }
    return false;
}

// A step shows the window with its text, or with the mascot alone.
bool showsWindow(const GTutorialStep& step) { return step.stepText.size() > 0 || step.linnet; }

bool holds(const rectf& outer, const rectf& inner) {
    return inner.UpperLeftCorner.X >= outer.UpperLeftCorner.X && inner.UpperLeftCorner.Y >= outer.UpperLeftCorner.Y &&
           inner.LowerRightCorner.X <= outer.LowerRightCorner.X && inner.LowerRightCorner.Y <= outer.LowerRightCorner.Y;
}

}  // namespace

const rectf GTutorial::kHudWindowArea(8.0f, 64.0f, 1016.0f, 620.0f);
const rectf GTutorial::kMenuWindowArea(8.0f, 8.0f, 1016.0f, 760.0f);

bool readTutorialSteps(XmlReader& reader, std::vector<GTutorialStep>& steps) {
    while (!isElement(reader, L"Tutorial")) {
        if (!reader.read()) return false;
    }
    const int32_t depth = reader.getDepth();
    if (reader.finishEmptyElement()) return true;
    while (reader.readInside(depth)) {
        if (!isElement(reader, L"Hint")) continue;
        steps.emplace_back();
        readHint(reader, steps.back());
    }
    return true;
}

GTutorial::GTutorial(BaseNode* ownerScene, TemplateCollectionNode* templates, IContentManager* content)
    : content_(CountedRef<IContentManager>::share(content)), ownerScene_(ownerScene) {
    setMask(EventCategory::Keyboard | EventCategory::Mouse | EventCategory::Node);
    if (!ownerScene_) return;
    BaseNode* manager = ownerScene_->getManager();
    const CreationContext context = ownerScene_->getCreationContext();
    BaseNode* layer = new BaseNode(&context, ownerScene_, manager);
    arrowLayer_ = CountedRef<BaseNode>::share(layer);
    layer->release();  // the owner scene holds it, and so do we
    layer->setPosition(vector3df(0.0f, 0.0f, 2000.0f));
    if (!templates) return;
    arrowTemplate_ = CountedRef<BaseNode>::share(templates->getTemplate(makeNameId("TutorialArrow")));
    BaseNode* windowTemplate = templates->getTemplate(makeNameId("TutorialWindow"));
    if (!windowTemplate) return;
    window_ = CountedRef<BaseNode>::share(windowTemplate->clone(ownerScene_, manager));
    if (!window_) return;
    CountedRef<SceneShownEvent> shown(new SceneShownEvent(manager));
    window_->deliver(DeliveryMode::HandleThenChildren, shown.get());
    window_->setVisible(false);
    windowText_ = nodeCast<TextNode>(window_->findChild(makeNameId("Text"), 1));
    skipButton_ = nodeCast<ControlNode>(window_->findChild(makeNameId("SkipTutorialButton"), 1));
    skipButtonBg_ = skipButton_ ? skipButton_->findChild(makeNameId("bg"), 1) : nullptr;
    okButton_ = window_->findChild(makeNameId("Button"), 1);
    hasStepList_ = true;
}

GTutorial::~GTutorial() {
    removeArrows();
    if (arrowLayer_ && arrowLayer_->getParent()) arrowLayer_->getParent()->removeChild(arrowLayer_.get());
    if (window_ && window_->getParent()) window_->getParent()->removeChild(window_.get());
}

bool GTutorial::load(XmlReader& reader, EventReceiver* receiver) {
    receiver_ = receiver;
    if (!hasStepList_) {
        getLogger().log("Unable to find the tutorial window template", "TutorialWindow", LOG_ERROR);
        return false;
    }
    steps_.clear();
    if (!readTutorialSteps(reader, steps_)) {
        getLogger().log("Unable to read the tutorial: no Tutorial element", "", LOG_ERROR);
        return false;
    }
    return true;
}

void GTutorial::start() {
    stepIndex_ = 0;
    if (steps_.empty() || !ownerScene_) return;
    if (!registered_) {
        if (EngineDevice* engine = getEngine()) registered_ = engine->addEventReceiver(this, 0);
    }
    showStep();
}

void GTutorial::unregister() {
    if (!registered_) return;
    registered_ = false;
    // The device holds a reference; keep this tutorial alive to the end of the call.
    CountedRef<GTutorial> keep = CountedRef<GTutorial>::share(this);
    if (EngineDevice* engine = getEngine()) engine->removeEventReceiver(this);
}

void GTutorial::stop() {
    CountedRef<GTutorial> keep = CountedRef<GTutorial>::share(this);
    unregister();
    stepIndex_ = static_cast<int32_t>(steps_.size());
    update(0);
}

GTutorialStep* GTutorial::currentStep() {
    if (stepIndex_ < 0 || stepIndex_ >= static_cast<int32_t>(steps_.size())) return nullptr;
    return &steps_[static_cast<size_t>(stepIndex_)];
}

void GTutorial::removeArrows() {
    if (arrowLayer_) arrowLayer_->removeAllChildren();
}

void GTutorial::showStep() {
    GTutorialStep* step = currentStep();
    if (!step) return;
    // Each message step waits for its own press of the window's button.
    windowButtonPressed_ = false;
    for (auto& action : step->actions) action->start(receiver_);
    const bool hasText = step->stepText.size() > 0;
    windowShown_ = window_ && (hasText || step->linnet);
    if (window_) {
        if (hasText || step->linnet) {
            const bool wasHidden = !window_->isVisible();
            window_->setVisible(true);
            if (wasHidden) {
                playCue("TutorialWindow");
                window_->setState(makeNameId("NavTo"), nullptr);
            }
            // A button that could not end the step would only mislead.
            if (okButton_) okButton_->setVisible(step->messageBox);
            if (hasText) {
                if (windowText_) {
                    windowText_->setVisible(true);
                    windowText_->setPosition(vector3df(step->textPosition.X, step->textPosition.Y, 1.0f));
                    windowText_->enterStateInChildren(makeNameId(step->textBgType == 0 ? "Type1" : "Type2"));
                    windowText_->setText(step->stepText);
                }
                if (skipButton_) {
                    const vector3df& at = skipButton_->getPosition();
                    skipButton_->setPosition(vector3df(at.X, step->textPosition.Y + 85.0f, at.Z));
                    skipButton_->setVisible(true);
                }
            } else {
                if (windowText_) windowText_->setVisible(false);
                if (skipButton_) skipButton_->setVisible(false);
            }
            const Placement place = placeWindow(*step);
            window_->setPosition(vector3df(place.at.X, place.at.Y, 1999.0f));
            window_->setScale(vector3df(place.scale, place.scale, 1.0f));
            // Where the window went, for whoever follows a play in the log:
            // it stands at its written place only when that covers nothing.
            char placed[96];
            std::snprintf(placed, sizeof placed, "Tutorial window placed at %.1f, %.1f, scale %.2f", place.at.X,
                          place.at.Y, place.scale);
            logDebug(placed);
        } else {
            window_->setVisible(false);
        }
    }
    removeArrows();
    if (!arrowTemplate_ || !arrowLayer_) return;
    for (const GTutorialArrow& arrow : step->arrows) {
        BaseNode* node = arrowTemplate_->clone(arrowLayer_.get(), arrowLayer_->getManager());
        if (!node) continue;
        node->setVisible(true);
        node->setPosition(arrow.position);
        node->setRotation(arrow.rotation);
        node->setScale(vector3df(arrow.scale, arrow.scale, 1.0f));
    }
}

void GTutorial::keepClear(NameId panel) { keptClear_.push_back(panel); }

void GTutorial::keepArrowsOut(NameId panel) { arrowsKeptOut_.push_back(panel); }

void GTutorial::showStepAt(int32_t index) {
    stepIndex_ = index;
    showStep();
}

std::vector<GTutorialSubject> GTutorial::stepSubjects(const GTutorialStep& step) const {
    std::vector<GTutorialSubject> subjects;
    const auto add = [&](const stringc& what, const rectf& rect) {
        if (rect.getWidth() > 0.0f && rect.getHeight() > 0.0f) subjects.push_back({what, rect});
    };
    std::vector<rectf> targets;
    for (const auto& action : step.actions) action->addTargets(ownerScene_, targets);
    for (const rectf& target : targets) add("what the step asks for", target);
    if (!ownerScene_) return subjects;
    for (uint32_t i = 0; i < step.subjectNodes.size(); ++i) {
        const BaseNode* node = ownerScene_->findChild(step.subjectNodes[i]);
        if (node && isShown(node)) add(nameOf(step.subjectNodes[i]), shownRectOf(node));
    }
    for (uint32_t i = 0; i < step.subjectChildrenOf.size(); ++i) {
        const BaseNode* parent = ownerScene_->findChild(step.subjectChildrenOf[i]);
        if (!parent || !isShown(parent)) continue;
        for (uint32_t c = 0; c < parent->getChildCount(); ++c) {
            const BaseNode* child = parent->getChild(c);
            if (child->isVisible()) add(nameOf(child->getName()), shownRectOf(child));
        }
    }
    if (step.subjectReach) {
        if (const GBuildingNode* selected = selectedBuilding(ownerScene_)) {
            add("the selected building", shownRectOf(selected));
            add("the selected building's reach", widestReachOf(selected));
        }
    }
    for (NameId name : keptClear_) {
        const BaseNode* panel = ownerScene_->findChild(name);
        if (panel && isShown(panel)) add(nameOf(name), screenRectOf(panel));
    }
    for (size_t i = 0; i < step.arrows.size(); ++i) {
        const GTutorialArrow& arrow = step.arrows[i];
        const BaseNode* target = arrow.target != kNoName ? findShownChild(ownerScene_, arrow.target) : nullptr;
        if (target) {
            add(nameOf(arrow.target), shownRectOf(target));
            continue;
        }
        // Without a named target, what an arrow points at lies just past its tip.
        const float angle = arrow.rotation.Z * kPi / 180.0f;
        const vector2df centre(arrow.position.X + 20.0f * std::cos(angle), arrow.position.Y + 20.0f * std::sin(angle));
        add("what arrow " + stringc(static_cast<int32_t>(i + 1)) + " points at",
            rectf(centre.X - 24.0f, centre.Y - 24.0f, centre.X + 24.0f, centre.Y + 24.0f));
    }
    return subjects;
}

std::vector<rectf> GTutorial::stepTargets(const GTutorialStep& step) const {
    std::vector<rectf> targets;
    for (const GTutorialSubject& subject : stepSubjects(step)) targets.push_back(subject.rect);
    for (const GTutorialArrow& arrow : step.arrows) {
        const rectf cover = arrowCover(arrow);
        if (cover.getWidth() > 0.0f) targets.push_back(cover);
    }
    for (const ScreenItem& item : screenItems()) {
        if (item.text) targets.push_back(item.rect);
    }
    return targets;
}

const GTutorialStep* GTutorial::boxBefore(const GTutorialStep& step) const {
    if (!showsWindow(step)) return nullptr;
    const GTutorialStep* found = nullptr;
    for (const GTutorialStep& earlier : steps_) {
        if (&earlier == &step) return found;
        if (showsWindow(earlier)) found = &earlier;
    }
    return nullptr;
}

std::vector<GTutorialSubject> GTutorial::boxBeforeSubjects(const GTutorialStep& step) const {
    const GTutorialStep* before = boxBefore(step);
    return before ? stepSubjects(*before) : std::vector<GTutorialSubject>();
}

std::vector<GTutorial::ScreenItem> GTutorial::screenItems() const {
    std::vector<ScreenItem> items;
    if (!ownerScene_) return items;
    const std::vector<const BaseNode*> skipped = {window_.get(), arrowLayer_.get()};
    for (uint32_t i = 0; i < ownerScene_->getChildCount(); ++i)
        collectScreenItems(ownerScene_->getChild(i), skipped, false, items);
    return items;
}

rectf GTutorial::windowCover() const {
    rectf cover;
    bool any = false;
    if (window_) addCover(window_.get(), vector2df(0.0f, 0.0f), cover, any);
    return any ? cover : rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

rectf GTutorial::windowRect(const GTutorialStep& step) const {
    const Placement place = placeWindow(step);
    return placedCover(windowCover(), place.at, place.scale);
}

rectf GTutorial::arrowCover(const GTutorialArrow& arrow, bool withoutTip) const {
    rectf local;
    bool any = false;
    if (arrowTemplate_) addCover(arrowTemplate_.get(), vector2df(0.0f, 0.0f), local, any);
    if (!any) return rectf(0.0f, 0.0f, 0.0f, 0.0f);
    // The template points right with its tip on its origin.
    local = placedCover(local, vector2df(0.0f, 0.0f), arrow.scale);
    if (withoutTip) local.LowerRightCorner.X = std::min(local.LowerRightCorner.X, -kArrowTip * arrow.scale);
    const float angle = arrow.rotation.Z * kPi / 180.0f;
    const float c = std::cos(angle), s = std::sin(angle);
    rectf turned;
    bool first = true;
    for (const vector2df& corner : {local.UpperLeftCorner, local.LowerRightCorner,
                                    vector2df(local.UpperLeftCorner.X, local.LowerRightCorner.Y),
                                    vector2df(local.LowerRightCorner.X, local.UpperLeftCorner.Y)}) {
        // Rounded, so that a quarter turn gives whole numbers.
        const vector2df at(std::round((corner.X * c - corner.Y * s) * 100.0f) / 100.0f + arrow.position.X,
                           std::round((corner.X * s + corner.Y * c) * 100.0f) / 100.0f + arrow.position.Y);
        if (first) {
            turned = rectf(at, at);
            first = false;
        } else {
            turned.addInternalPoint(at);
        }
    }
    return turned;
}

std::vector<stringc> GTutorial::coverFaults(const GTutorialStep& step) const {
    std::vector<stringc> faults;
    const std::vector<GTutorialSubject> subjects = stepSubjects(step);
    const std::vector<ScreenItem> items = screenItems();
    const auto itemName = [](const ScreenItem& item) {
        const auto* shown = dynamic_cast<const TextNode*>(item.node);
        return shown ? "the text \"" + stringc(shown->getText()) + "\"" : nameOf(item.node->getName());
    };
    if (window_ && showsWindow(step)) {
        const rectf window = windowRect(step);
        for (const GTutorialSubject& subject : subjects) {
            if (overlap(window, subject.rect) > 0.0f) faults.push_back("the window " + text(window) + " covers " +
                                                                       subject.what + " " + text(subject.rect));
        }
        for (const ScreenItem& item : items) {
            if (item.text && overlap(window, item.rect) > 0.0f)
                faults.push_back("the window " + text(window) + " covers " + itemName(item) + " " + text(item.rect));
        }
        for (size_t i = 0; i < step.arrows.size(); ++i) {
            const rectf arrow = arrowCover(step.arrows[i]);
            if (overlap(window, arrow) > 0.0f)
                faults.push_back("the window " + text(window) + " covers arrow " + stringc(static_cast<int32_t>(i + 1)));
        }
        for (const GTutorialSubject& subject : boxBeforeSubjects(step)) {
            if (overlap(window, subject.rect) > 0.0f)
                faults.push_back("the window " + text(window) + " covers " + subject.what + " " + text(subject.rect) +
                                 ", which the window before talked about");
        }
    }
    for (size_t i = 0; i < step.arrows.size(); ++i) {
        const GTutorialArrow& arrow = step.arrows[i];
        const stringc name = "arrow " + stringc(static_cast<int32_t>(i + 1));
        // The tip may touch anything, and the arrow may lie on what it points
        // at; the rest of it covers nothing.
        const rectf body = arrowCover(arrow, true);
        const vector2df tip(arrow.position.X, arrow.position.Y);
        const BaseNode* target = arrow.target != kNoName ? findShownChild(ownerScene_, arrow.target) : nullptr;
        const rectf targetRect = target ? shownRectOf(target) : rectf(0.0f, 0.0f, 0.0f, 0.0f);
        for (const GTutorialSubject& subject : subjects) {
            // What the arrow points at: its target (also as what the step
            // asks for, by its bounds), else what holds its tip.
            if (arrow.target != kNoName ? subject.what == nameOf(arrow.target) || subject.rect == targetRect ||
                                              (target && subject.rect == screenRectOf(target))
                                        : subject.rect.isPointInside(tip))
                continue;
            if (overlap(body, subject.rect) > 0.0f)
                faults.push_back(name + " " + text(body) + " lies on " + subject.what + " " + text(subject.rect));
        }
        // What it points at: its target with what is drawn within it (a
        // tab's count), else what holds its tip; its body lies on nothing
        // else the player reads or presses, and its tip reaches its target.
        if (target) {
            const float reach = kArrowTip * arrow.scale;
            const rectf touched(targetRect.UpperLeftCorner.X - reach, targetRect.UpperLeftCorner.Y - reach,
                               targetRect.LowerRightCorner.X + reach, targetRect.LowerRightCorner.Y + reach);
            if (!touched.isPointInside(tip))
                faults.push_back(name + " points at " + text(rectf(tip, tip)) + ", off its target " +
                                 nameOf(arrow.target) + " " + text(targetRect));
        }
        for (const ScreenItem& item : items) {
            if (target ? isUnder(item.node, target) || holds(targetRect, item.rect) : item.rect.isPointInside(tip))
                continue;
            if (overlap(body, item.rect) > 0.0f)
                faults.push_back(name + " " + text(body) + " lies on " + itemName(item) + " " + text(item.rect));
        }
        for (NameId panel : arrowsKeptOut_) {
            std::vector<const BaseNode*> found;
            collectNamed(ownerScene_, panel, found);
            for (const BaseNode* node : found) {
                if (isShown(node) && overlap(body, screenRectOf(node)) > 0.0f)
                    faults.push_back(name + " " + text(body) + " lies on " + nameOf(panel) + " " +
                                     text(screenRectOf(node)));
            }
        }
    }
    return faults;
}

GTutorial::Placement GTutorial::placeWindow(const GTutorialStep& step) const {
    const vector2df wanted(step.position.X, step.position.Y);
    const std::vector<rectf> targets = stepTargets(step);
    std::vector<rectf> before;
    for (const GTutorialSubject& subject : boxBeforeSubjects(step)) before.push_back(subject.rect);
    const rectf full = windowCover();
    // What a place covers: first of the step's own targets, then of what the
    // window before talked about. The step's own come first: where both
    // cannot be left free, the window hides the earlier step's rather than
    // its own.
    struct Cover {
        float own = 0.0f;
        float before = 0.0f;
        bool none() const { return own == 0.0f && before == 0.0f; }
        bool operator<(const Cover& other) const {
            return own < other.own || (own == other.own && before < other.before);
        }
        bool operator==(const Cover& other) const { return own == other.own && before == other.before; }
    };
    const auto covered = [&](const rectf& cover, const vector2df& at) {
        const rectf r = placedCover(cover, at, 1.0f);
        Cover area;
        for (const rectf& target : targets) area.own += overlap(r, target);
        for (const rectf& target : before) area.before += overlap(r, target);
        return area;
    };
    if ((targets.empty() && before.empty()) || covered(full, wanted).none()) return {wanted, 1.0f};
    // The written place covers what the step talks about: the nearest place
    // that covers nothing, or else the one that covers least, among the
    // screen's edges and middles and the places just beside each target;
    // smaller sizes are tried only when no place at the larger one is free.
    Placement best{wanted, 1.0f};
    Cover bestArea = covered(full, wanted);
    float bestDistance = 0.0f;
    for (float scale : kWindowScales) {
        const rectf cover = placedCover(full, vector2df(0.0f, 0.0f), scale);
        const float w = cover.getWidth(), h = cover.getHeight();
        const float left = windowArea_.UpperLeftCorner.X - cover.UpperLeftCorner.X;
        const float right = windowArea_.LowerRightCorner.X - w - cover.UpperLeftCorner.X;
        const float top = windowArea_.UpperLeftCorner.Y - cover.UpperLeftCorner.Y;
        const float bottom = windowArea_.LowerRightCorner.Y - h - cover.UpperLeftCorner.Y;
        std::vector<float> xs = {wanted.X, left, right, (left + right) / 2.0f};
        std::vector<float> ys = {wanted.Y, top, bottom, (top + bottom) / 2.0f};
        const std::vector<rectf>* const kept[] = {&targets, &before};
        for (const std::vector<rectf>* rects : kept) {
            for (const rectf& target : *rects) {
                for (float x : {target.LowerRightCorner.X - cover.UpperLeftCorner.X,
                                target.UpperLeftCorner.X - w - cover.UpperLeftCorner.X}) {
                    if (x >= left && x <= right) xs.push_back(x);
                }
                for (float y : {target.LowerRightCorner.Y - cover.UpperLeftCorner.Y,
                                target.UpperLeftCorner.Y - h - cover.UpperLeftCorner.Y}) {
                    if (y >= top && y <= bottom) ys.push_back(y);
                }
            }
        }
        for (float x : xs) {
            for (float y : ys) {
                const vector2df at(x, y);
                const Cover area = covered(cover, at);
                const float distance = (at - wanted).getLengthSQ();
                if (area < bestArea || (area == bestArea && best.scale == scale && distance < bestDistance)) {
                    best = {at, scale};
                    bestArea = area;
                    bestDistance = distance;
                }
            }
        }
        if (bestArea.none()) break;
    }
    return best;
}

bool GTutorial::update(uint32_t ms) {
    if (GTutorialStep* step = currentStep()) {
        bool complete = false;
        for (auto& action : step->actions) {
            action->update(ms);
            if (action->isComplete()) complete = true;
        }
        if (complete || (step->messageBox && windowButtonPressed_)) {
            for (auto& action : step->actions) action->finish();
            ++stepIndex_;
            showStep();
        }
        return true;
    }
    // No step left: the window and the arrows go, and so does the device's
    // hold on a tutorial nobody runs any more.
    if (arrowLayer_) {
        if (BaseNode* parent = arrowLayer_->getParent()) parent->removeChild(arrowLayer_.get());
        arrowLayer_.reset();
    }
    windowShown_ = false;
    if (window_) {
        if (BaseNode* parent = window_->getParent()) parent->removeChild(window_.get());
        window_.reset();
        windowText_ = nullptr;
        skipButton_ = nullptr;
        skipButtonBg_ = nullptr;
        okButton_ = nullptr;
    }
    unregister();
    return false;
}

bool GTutorial::handleEvent(Event* event) {
    GTutorialStep* step = currentStep();
    if (!step || !event) return false;
    const int32_t type = event->getTypeId();
    if (type == EventId::SceneTransitionEndEvent) {
        // A screen over the owner scene (the pause menu, options, help) hides
        // the window as it covers the scene, and nothing shows it again when
        // that screen closes: the step's window comes back here, once the
        // scene is on top again, whatever covered it.
        const BaseNode* revealed = static_cast<SceneTransitionEndEvent*>(event)->getSecondScene();
        if (windowShown_ && revealed && !window_->isVisible() && isUnder(window_.get(), revealed)) {
            window_->setVisible(true);
            window_->setState(makeNameId("NavTo"), nullptr);
        }
        return false;
    }
    if (type == EventId::NodePressedEvent) {
        BaseNode* node = static_cast<NodePressedEvent*>(event)->getNode();
        const NameId name = node ? node->getName() : kNoName;
        if (name == makeNameId("SkipTutorialButton")) return window_ && !window_->isVisible();
        if (name == makeNameId("Button") && step->messageBox) {
            windowButtonPressed_ = true;
            CountedRef<GPauseRequestEvent> resume(new GPauseRequestEvent(false));
            sendToReceiver(receiver_, resume.get());
            return false;
        }
    } else if (type == EventId::MouseMoveEvent) {
        if (skipButton_ && skipButtonBg_) {
            const MouseMoveEvent* move = static_cast<MouseMoveEvent*>(event);
            const vector2df at(static_cast<float>(move->getX()), static_cast<float>(move->getY()));
            skipButtonBg_->setVisible(skipButton_->findNodeAt(at) != nullptr);
        }
        return false;
    }
    bool handled = false;
    for (auto& action : step->actions) {
        if (action->handleEvent(event)) handled = true;
    }
    return handled;
}

CountedRef<GTutorial> loadMenuTutorial(SceneNode& scene, BaseNode* root, const char* file, const char* what) {
    EngineDevice* engine = getEngine();
    FileSystem* files = engine ? engine->getFileSystem() : nullptr;
    CountedRef<XmlReader> reader(files ? files->createXMLReader(file) : nullptr);
    if (!reader) {
        getLogger().log((stringc("The ") + what + " tutorial could not be opened").c_str(), file, LOG_ERROR);
        return CountedRef<GTutorial>();
    }
    if (!root) return CountedRef<GTutorial>();
    SceneManager* menus = gameServices() ? gameServices()->getSceneManager(0) : scene.getSceneManager();
    CountedRef<GTutorial> tutorial(
        new GTutorial(root, menus ? menus->getTemplateCollection() : nullptr, scene.getContentManager()));
    tutorial->setWindowArea(GTutorial::kMenuWindowArea);
    tutorial->load(*reader, nullptr);
    scene.addListener(tutorial.get());
    return tutorial;
}

void dropMenuTutorial(SceneNode& scene, CountedRef<GTutorial>& tutorial) {
    if (!tutorial) return;
    GTutorial* running = tutorial.get();
    scene.removeListener(running);
    running->stop();
    tutorial = nullptr;
}

}  // namespace game
