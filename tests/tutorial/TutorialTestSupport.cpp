/*
 * Builds the fixtures of the tutorial tests from scene-file text and fresh nodes. makeTemplates
 * joins the window and arrow markup inside one TemplateCollectionNode element and parses it with a
 * reader from readerOf. FakeLevel stores a counted reference to every event it is handed, so
 * received() can return raw pointers filtered by type id. The press and list events are built on a
 * newly named node that a Holding wrapper keeps for the event's lifetime.
 */
#include "tutorial/TutorialTestSupport.h"
#include "engine/core/BaseNode.h"
#include "engine/core/SceneFile.h"
#include "game/common/GameEvents.h"

#include <gtest/gtest.h>

using namespace engine;

namespace tutorial_testing {

namespace {

// The NavTo and NavFrom states switch Visible on and off through a SetProps animator. The skip
// button sits at x 300 with a 120 x 40 "bg" sprite.
const char* const kWindow = R"(
  <SceneNode Type="ControlNode">
    <Properties><string Name="Name" Value="TutorialWindow"/><vector3d Name="Bounds" Value="420;180;0"/></Properties>
    <States>
      <State Name="NavTo"><StartAnimator Type="SetProps"><Properties><bool Name="Visible" Value="true"/></Properties></StartAnimator></State>
      <State Name="NavFrom"><StartAnimator Type="SetProps"><Properties><bool Name="Visible" Value="false"/></Properties></StartAnimator></State>
    </States>
    <SceneNode Type="TextNode">
      <Properties><string Name="Name" Value="Text"/></Properties>
      <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Bg"/></Properties></SceneNode>
    </SceneNode>
    <SceneNode Type="ButtonNode">
      <Properties><string Name="Name" Value="SkipTutorialButton"/><vector3d Name="Position" Value="300;0;1"/></Properties>
      <SceneNode Type="SpriteNode">
        <Properties><string Name="Name" Value="bg"/><vector3d Name="Bounds" Value="120;40;0"/></Properties>
      </SceneNode>
    </SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="Button"/></Properties></SceneNode>
  </SceneNode>)";

// Pointing right with its tip on its origin, as the game's arrow.
const char* const kArrow = R"(
  <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="TutorialArrow"/></Properties>
    <SceneNode Type="SpriteNode">
      <Properties><vector3d Name="Position" Value="-78;-26;0"/><vector3d Name="Bounds" Value="84;56;0"/></Properties>
    </SceneNode>
  </SceneNode>)";

// Keeps the node a press or list event names alive with the event.
template <class E>
class Holding : public E {
public:
    // Passes the node, then any extra arguments such as a list index, to the wrapped event's
    // constructor.
    template <class... A>
    Holding(BaseNode* node, A... args) : E(node, args...), node_(CountedRef<BaseNode>(node)) {}

private:
    // Set after the base event is built, and released only when the event itself is destroyed.
    CountedRef<BaseNode> node_;
};

// The node has no parent, so the event's Holding reference is what keeps it alive.
BaseNode* named(const char* name) {
    BaseNode* node = new BaseNode(nullptr, nullptr, nullptr);
    node->setName(makeNameId(name));
    return node;
}

}  // namespace

CountedRef<TemplateCollectionNode> makeTemplates(bool withWindow) {
    // With withWindow false an empty string takes the window's place, so the collection holds only
    // the arrow.
    const std::string xml = std::string("<SceneNode Type=\"TemplateCollectionNode\">") + (withWindow ? kWindow : "") +
                            kArrow + "</SceneNode>";
    CountedRef<XmlReader> reader = readerOf(xml);
    BaseNode* root = readSceneFile(*reader, CreationContext(), "templates");
    // EXPECT_NE is not fatal, so a root of another type records a failure and returns a null
    // reference.
    auto* collection = dynamic_cast<TemplateCollectionNode*>(root);
    EXPECT_NE(collection, nullptr);
    return CountedRef<TemplateCollectionNode>(collection);
}

CountedRef<XmlReader> readerOf(const std::string& xml) {
    return CountedRef<XmlReader>(new XmlReader(xml.data(), xml.size(), "test"));
}

bool FakeLevel::handleEvent(Event* event) {
    events.push_back(CountedRef<Event>::share(event));
    // Only the building query gets an answer. Every event, of any type, is still recorded and
    // reported as handled.
    if (auto* query = dynamic_cast<game::GBuildingExistsQueryEvent*>(event)) query->setAnswer(buildingExists);
    return true;
}

std::vector<Event*> FakeLevel::received(int32_t typeId) const {
    std::vector<Event*> found;
    // Keeps arrival order. The pointers stay valid as long as `events` holds them.
    for (const auto& event : events) {
        if (event->getTypeId() == typeId) found.push_back(event.get());
    }
    return found;
}

CountedRef<Event> pressOf(const char* name) { return CountedRef<Event>(new Holding<NodePressedEvent>(named(name))); }

CountedRef<Event> listPressOf(const char* list, int32_t index) {
    return CountedRef<Event>(new Holding<ListItemPressedEvent>(named(list), index));
}

CountedRef<Event> listHoverOf(const char* list, int32_t index) {
    return CountedRef<Event>(new Holding<ListItemHoveredEvent>(named(list), index));
}

}  // namespace tutorial_testing
