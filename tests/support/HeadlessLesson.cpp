#include "support/HeadlessLesson.h"

#include "engine/core/ControlNode.h"
#include "engine/core/SceneFile.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/XmlReader.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/tutorial/GTutorial.h"
#include "support/HeadlessLevel.h"

#include <fstream>
#include <sstream>

using namespace engine;

namespace testing_support {

namespace {

const char* const kTemplates = R"(
  <SceneNode Type="TemplateCollectionNode">
    <SceneNode Type="ControlNode">
      <Properties><string Name="Name" Value="TutorialWindow"/><vector3d Name="Bounds" Value="420;180;0"/></Properties>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/></Properties></SceneNode>
      <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="Button"/></Properties></SceneNode>
    </SceneNode>
  </SceneNode>)";

}  // namespace

HeadlessLesson::HeadlessLesson() = default;

HeadlessLesson::~HeadlessLesson() { close(); }

bool HeadlessLesson::open(const std::filesystem::path& contentTree, const std::string& file, HeadlessLevel* level,
                          std::string& failure) {
    close();
    owner_ = CountedRef<ControlNode>(new ControlNode(nullptr, nullptr, nullptr));
    const std::string templatesXml = kTemplates;
    CountedRef<XmlReader> templatesReader(new XmlReader(templatesXml.data(), templatesXml.size(), "templates"));
    templates_ = CountedRef<BaseNode>(readSceneFile(*templatesReader, CreationContext(), "templates"));
    auto* collection = dynamic_cast<TemplateCollectionNode*>(templates_.get());
    if (!collection) {
        failure = "the lesson window's template was not read";
        return false;
    }
    tutorial_ = CountedRef<game::GTutorial>(new game::GTutorial(owner_.get(), collection, nullptr));
    std::ifstream in(contentTree / file, std::ios::binary);
    std::stringstream steps;
    steps << in.rdbuf();
    const std::string text = steps.str();
    CountedRef<XmlReader> reader(new XmlReader(text.data(), text.size(), file.c_str()));
    if (!tutorial_->load(*reader, level ? level->scene() : nullptr)) {
        failure = "the lesson " + file + " was not loaded";
        return false;
    }
    level_ = level;
    if (level_) {
        level_->scene()->addListener(tutorial_.get());
        for (game::GBuildingNode* building : level_->scene()->buildings) building->addListener(tutorial_.get());
    }
    okButton_ = tutorial_->getWindow()->findChild(makeNameId("Button"), 1);
    tutorial_->start();
    open_ = true;
    return true;
}

void HeadlessLesson::close() {
    if (!open_) return;
    open_ = false;
    if (level_) {
        level_->scene()->removeListener(tutorial_.get());
        for (game::GBuildingNode* building : level_->scene()->buildings) building->removeListener(tutorial_.get());
    }
    tutorial_->stop();
}

}  // namespace testing_support
