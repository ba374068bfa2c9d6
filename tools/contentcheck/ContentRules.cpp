/*
 * Holds the fixed lists the content check takes from the game's code rather than from its files:
 * attributes and typed properties whose values name other content, names the code asks for by
 * itself, which template collection serves which folder, the particle collections, the start-up
 * scene files and the start-up node kinds. Each list is a function-local static, built on the
 * first call and kept for the rest of the program, so callers may hold the returned references.
 * Nothing here reads the disk; the entries are only data.
 */
#include "tools/contentcheck/ContentRules.h"

namespace contentcheck {

// Each rule names a file below the assets folder, an element in it, the attribute whose value is a
// reference, and the kind of thing that value must name. The last field is empty except in the
// sound pack's rule, where it holds the folder text "sounds/".
const std::vector<AttributeRule>& attributeRules() {
    // Each rule covers a single attribute, so a file whose elements name content in two attributes
    // needs two rules.
    static const std::vector<AttributeRule> rules = {
        {"logos/Logos.xml", "Logo", "Image", Ref::PlainImage, ""},
        {"sounds/SoundPack.xml", "Sound", "Filename", Ref::File, "sounds/"},
        {"scenes/ComicsConfiguration.xml", "ScenePath", "Value", Ref::SceneFile, ""},
    };
    return rules;
}

// Rules for typed property elements: the first field is the element name (as in <string Name=...
// Value=...>), the second the property's Name, the third what its Value must name. The
// atlasTexture and font rules leave the Name empty, while every string rule names its property,
// since a string property can hold any text and only the listed ones are references.
const std::vector<ValueRule>& valueRules() {
    // ObjTemplate and ObjTemplateIDs take the list kind, so one value may hold several template
    // names, while TemplateName and BirdTemplateID each take a single template.
    static const std::vector<ValueRule> rules = {
        {"atlasTexture", "", Ref::Image},
        {"font", "", Ref::Font},
        {"string", "TemplateName", Ref::Template},
        {"string", "ObjTemplate", Ref::TemplateList},
        {"string", "ObjTemplateIDs", Ref::TemplateList},
        {"string", "BirdTemplateID", Ref::Template},
        {"string", "SoundCueName", Ref::Cue},
        {"string", "EmitterName", Ref::Emitter},
        {"string", "ConfigurationFilename", Ref::File},
    };
    return rules;
}

// Names the game's code asks for without any content file naming them, each with its kind and the
// part of the game that asks for it. File paths are relative to the assets folder; keys, cues and
// templates are bare names, and the kind says where each one is looked for, so "TitleName" is a
// dictionary key and "ButtonClick" a sound cue.
const std::vector<NamedByCode>& namedByCode() {
    // Numbered images, such as the twelve achievement icons and the six auction money images with
    // their "over" forms, are listed one by one, so another icon or image the code asks for needs
    // its own entry. A name may appear in more than one list here, as the sound pack also does in
    // the attribute rules.
    static const std::vector<NamedByCode> names = {
        {"scenes/images/Cursor.png", Ref::PlainImage, "the window cursor"},
        {"scenes/LogosScene.oscn", Ref::SceneFile, "start-up"},
        {"scenes/IntroScene.oscn", Ref::SceneFile, "the logos scene"},
        {"scenes/MainMenuScene.oscn", Ref::SceneFile, "the intro"},
        {"scenes/BgTrafficPaths.xml", Ref::File, "the main menu's actors"},
        {"scenes/TemplateCollection.oscn", Ref::SceneFile, "the intro's loading steps"},
        {"levels/common/TemplateCollection.oscn", Ref::SceneFile, "the intro's loading steps"},
        {"levels/common/Fireworks/1/f.oscn", Ref::SceneFile, "the intro's loading steps"},
        {"levels/common/Fireworks/2/f.oscn", Ref::SceneFile, "the intro's loading steps"},
        {"levels/common/Fireworks/3/f.oscn", Ref::SceneFile, "the intro's loading steps"},
        {"levels/common/Fireworks/4/f.oscn", Ref::SceneFile, "the intro's loading steps"},
        {"strings/Dictionary.xml", Ref::File, "the logos scene"},
        {"sounds/SoundPack.xml", Ref::File, "the intro's loading steps"},
        {"scenes/fonts/arial_14_crisp.ofnt", Ref::Font, "the debug statistics scene"},
        {"TitleName", Ref::Key, "the window caption"},
        {"MainMenu_WelcomeTxt", Ref::Key, "the main menu"},
        {"ButtonClick", Ref::Cue, "every button"},
        {"ButtonOver", Ref::Cue, "every button"},
        {"MenuMusic", Ref::Cue, "the main menu"},
        {"MainMenuAmbient", Ref::Cue, "the main menu"},
        {"MainMenuCarTo", Ref::Cue, "the main-menu cars"},
        {"MainMenuCarOut", Ref::Cue, "the main-menu cars"},
        {"scenes/OptionsScene.oscn", Ref::SceneFile, "the main menu and the pause menu"},
        {"scenes/AchievementsScene.oscn", Ref::SceneFile, "the main menu"},
        {"scenes/CreditsScene.oscn", Ref::SceneFile, "the main menu"},
        {"Options_OnOffButtonGreen", Ref::Template, "the options' switches"},
        {"Options_OnOffButtonRed", Ref::Template, "the options' switches"},
        {"Options_On", Ref::Key, "the options' switches"},
        {"Options_Off", Ref::Key, "the options' switches"},
        {"SoundVolumeChange", Ref::Cue, "the options' sound slider"},
        {"Achievements_AlreadyEarned", Ref::Key, "the achievements list"},
        {"MoneyDollar", Ref::Key, "the achievements list"},
        {"scenes/images/Achievements/Icon1.png", Ref::Image, "the achievements list"},
        {"scenes/images/Achievements/Icon2.png", Ref::Image, "the achievements list"},
        {"scenes/images/Achievements/Icon3.png", Ref::Image, "the achievements list"},
        {"scenes/images/Achievements/Icon4.png", Ref::Image, "the achievements list"},
        {"scenes/images/Achievements/Icon5.png", Ref::Image, "the achievements list"},
        {"scenes/images/Achievements/Icon6.png", Ref::Image, "the achievements list"},
        {"scenes/images/Achievements/Icon7.png", Ref::Image, "the achievements list"},
        {"scenes/images/Achievements/Icon8.png", Ref::Image, "the achievements list"},
        {"scenes/images/Achievements/Icon9.png", Ref::Image, "the achievements list"},
        {"scenes/images/Achievements/Icon10.png", Ref::Image, "the achievements list"},
        {"scenes/images/Achievements/Icon11.png", Ref::Image, "the achievements list"},
        {"scenes/images/Achievements/Icon12.png", Ref::Image, "the achievements list"},
        {"Map_NotYetOpenTitle", Ref::Key, "the map's notice for a level not in the content"},
        {"Map_NotYetOpenBody", Ref::Key, "the map's notice for a level not in the content"},
        {"MessageBox1Button", Ref::Template, "the map's notice and the game's notices"},
        {"levels/common/Effects/Rain.xml", Ref::File, "the level's weather"},
        {"levels/common/Effects/Snow.xml", Ref::File, "the level's weather in snow settings"},
        {"particles/Rain.png", Ref::Image, "the level's weather"},
        {"particles/Snow.png", Ref::Image, "the level's weather in snow settings"},
        {"ComicsMusic", Ref::Cue, "the comics"},
        {"ObjectivesWindow", Ref::Cue, "each comics panel"},
        {"ComicsText", Ref::Cue, "each comics text"},
        {"scenes/MiniCompletedScene.oscn", Ref::SceneFile, "the end of every mini-game"},
        {"LevelCompleted_TimeTxt", Ref::Key, "the mini-game results"},
        {"LevelCompleted_ScoreTxt", Ref::Key, "the mini-game results"},
        {"LevelCompleted_Done", Ref::Key, "the mini-game results"},
        {"MiniCompleted_Title", Ref::Key, "the mini-game results of a silver star"},
        {"MiniCompleted_TitleGold", Ref::Key, "the mini-game results of a gold star"},
        {"MiniCompleted_TitleNone", Ref::Key, "the mini-game results without a star"},
        {"MiniCompleted_DoneGold", Ref::Key, "the mini-game results of a gold star"},
        {"MiniCompleted_DoneSilver", Ref::Key, "the mini-game results of a silver star"},
        {"MiniCompleted_DoneNone", Ref::Key, "the mini-game results without a star"},
        {"MiniCompleted_BestGold", Ref::Key, "the mini-game results of a replay below a gold best"},
        {"MiniCompleted_BestSilver", Ref::Key, "the mini-game results of a replay below a silver best"},
        {"MiniCompleted_BestNone", Ref::Key, "the mini-game results of a replay below a best without a star"},
        {"MiniCompleted_BestTime", Ref::Key, "the mini-game results of a play faster than the best time"},
        {"Map_RankNone", Ref::Key, "the map's hint of a finished location without a star"},
        {"LevelCompleted_AlreadyFinished", Ref::Key, "the results of a replay below the best"},
        {"LevelCompleted_AlreadyTop", Ref::Key, "the results of a replay below a best at the top score"},
        {"LevelCompleted_BestRises", Ref::Key, "the results of a replay that beat the best"},
        {"LevelCompleted_GameFinished", Ref::Key, "the results of the last level"},
        {"AchievementUnlocked", Ref::Cue, "the mini-game results"},
        {"MiniGamesMusic", Ref::Cue, "the mini-games"},
        {"levels/minigame_auction/MiniGameConfiguration.xml", Ref::File, "the auction"},
        {"ObjFound", Ref::Cue, "the auction's right bids"},
        {"ButtonMissed", Ref::Cue, "the auction's wrong bids"},
        {"TextTrailStar", Ref::Template, "the auction's flying numbers"},
        {"levels/minigame_auction/Money/1.png", Ref::Image, "the auction"},
        {"levels/minigame_auction/Money/2.png", Ref::Image, "the auction"},
        {"levels/minigame_auction/Money/3.png", Ref::Image, "the auction"},
        {"levels/minigame_auction/Money/4.png", Ref::Image, "the auction"},
        {"levels/minigame_auction/Money/5.png", Ref::Image, "the auction"},
        {"levels/minigame_auction/Money/6.png", Ref::Image, "the auction"},
        {"levels/minigame_auction/Money/1over.png", Ref::Image, "the auction"},
        {"levels/minigame_auction/Money/2over.png", Ref::Image, "the auction"},
        {"levels/minigame_auction/Money/3over.png", Ref::Image, "the auction"},
        {"levels/minigame_auction/Money/4over.png", Ref::Image, "the auction"},
        {"levels/minigame_auction/Money/5over.png", Ref::Image, "the auction"},
        {"levels/minigame_auction/Money/6over.png", Ref::Image, "the auction"},
        {"levels/minigame_hidden/MiniGameConfiguration.xml", Ref::File, "the hidden-object lobby"},
        {"levels/minigame_hidden2/MiniGameConfiguration.xml", Ref::File, "the hidden-object beach"},
        {"levels/minigame_hidden3/MiniGameConfiguration.xml", Ref::File, "the hidden-object market"},
        {"levels/minigame_hidden/HintPaths.xml", Ref::File, "the lobby's hints"},
        {"levels/minigame_hidden2/HintPaths.xml", Ref::File, "the beach's hints"},
        {"levels/minigame_hidden3/HintPaths.xml", Ref::File, "the market's hints"},
        {"HOFoundStarNode", Ref::Template, "the stars of a hidden-object find"},
        {"HOHint", Ref::Cue, "the hidden-object hints"},
        {"levels/minigame_hidden2/Preview/Shell.png", Ref::Image, "the beach's previews"},
        {"levels/minigame_hidden2/Preview/Starfish.png", Ref::Image, "the beach's previews"},
        {"levels/minigame_hidden2/Preview/Sunglasses.png", Ref::Image, "the beach's previews"},
        {"levels/minigame_hidden2/Preview/Bucket.png", Ref::Image, "the beach's previews"},
        {"levels/minigame_hidden2/Preview/FlipFlop.png", Ref::Image, "the beach's previews"},
        {"levels/minigame_hidden2/Preview/Ball.png", Ref::Image, "the beach's previews"},
        {"levels/minigame_hidden2/Preview/Crab.png", Ref::Image, "the beach's previews"},
        {"levels/minigame_hidden2/Preview/Bottle.png", Ref::Image, "the beach's previews"},
    };
    return names;
}

// Maps a path prefix to the template collection that serves scenes below it. Entries run from the
// most specific prefix to the empty one, which every path starts with. A mini-game path also
// starts with "levels/", so its entry sits first; a lookup that takes the first matching prefix
// then sends it to the menus' collection and not to the levels' one.
const std::vector<TemplateSource>& templateSources() {
    static const std::vector<TemplateSource> sources = {
        // The mini-games run in the menus' scene manager.
        {"levels/minigame_", "scenes/TemplateCollection.oscn"},
        {"levels/", "levels/common/TemplateCollection.oscn"},
        {"", "scenes/TemplateCollection.oscn"},
    };
    return sources;
}

// The particle collections of the menus and of the levels, in that order.
const std::vector<std::string>& particleCollections() {
    static const std::vector<std::string> files = {"scenes/ParticleCollection.xml",
                                                   "levels/common/ParticleCollection.xml"};
    return files;
}

// Scene files the program opens before its main menu, the logos scene and the intro, both also
// listed in namedByCode.
const std::vector<std::string>& startupSceneFiles() {
    static const std::vector<std::string> files = {"scenes/LogosScene.oscn", "scenes/IntroScene.oscn"};
    return files;
}

// Four scene kinds and a rectangle node kind that scene files may name, but that the game
// registers in its own start-up rather than through the intro's registration.
const std::vector<std::string>& startupKinds() {
    static const std::vector<std::string> kinds = {"GDebugStatsScene", "GLogosScene", "GIntroScene",
                                                   "GQuitConfirmationScene", "GRectangleNode"};
    return kinds;
}

}  // namespace contentcheck
