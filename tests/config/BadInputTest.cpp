// Every reader fed broken files: a logged error and a safe result, never a
// crash nor a record read half.
#include "ConfigTestSupport.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelConfig.h"
#include "game/config/LevelPaths.h"
#include "game/config/LevelScores.h"
#include "game/config/UpgradesConfiguration.h"
#include "support/LogCapture.h"
#include <functional>
#include <random>
#include <gtest/gtest.h>

using namespace config_test;

namespace {

// One well-formed document per reader, each holding two records.
struct Reader {
    // Labels each SCOPED_TRACE. The name "level" also excludes that reader from the keep-old
    // checks, since it has no seed.
    const char* name;
    std::string good;
    // Reads the text into a holder that already holds a record called
    // "Before"; returns the number of records afterwards and whether "Before"
    // survived.
    std::function<bool(engine::XmlReader&, size_t& count, bool& keptOld)> read;
};

// Builds fresh lambdas on every call. Each read constructs its own holder, so no state passes
// between cases or tests.
std::vector<Reader> readers() {
    return {
        {"buildings",
         "<BuildingsConfiguration><Building><Properties><string Name='Name' Value='A'/></Properties>"
         "<ActiveFeature DurationTime='1'><Feature Type='BoostIncome'/></ActiveFeature></Building>"
         "<Building><Properties><string Name='Name' Value='B'/><float Name='Cost' Value='3'/></Properties>"
         "<LevelModifiers><Modifier Type='BuildTimeM' Value='2'/></LevelModifiers></Building></BuildingsConfiguration>",
         [](engine::XmlReader& r, size_t& count, bool& keptOld) {
             game::BuildingsConfiguration config;
             // The holder first reads a one-record seed. keptOld then tells whether the second
             // read left that record in place. For the good document keptOld is expected false, so
             // a successful read replaces the holder's records rather than adding to them.
             auto seed = xml("<BuildingsConfiguration><Building><Properties><string Name='Name' Value='Before'/>"
                             "</Properties></Building></BuildingsConfiguration>");
             config.readBuildingsConfiguration(*seed);
             const bool ok = config.readBuildingsConfiguration(r);
             count = config.records().size();
             keptOld = config.find(id("Before")) != nullptr;
             for (const auto& entry : config.records()) {
                 // Whatever was kept is whole: its features and lists are usable.
                 for (const auto& f : entry.second->ActiveFeatures) {
                     EXPECT_GE(f.rechargeTime, 0);
                 }
                 // LevelModifiers may be null. The good document gives at most one modifier per
                 // building, so a larger list means a record was read twice or merged.
                 if (entry.second->LevelModifiers) {
                     EXPECT_LE(entry.second->LevelModifiers->size(), 1u);
                 }
             }
             return ok;
         }},
        {"upgrades",
         "<UpgradesConfiguration><Upgrade><Name Value='A'/><Price Value='1'/><AllowsBuilding Value='X'/></Upgrade>"
         "<Upgrade><Name Value='B'/><LevelModifiers><Modifier Type='WorkersCostA' Value='1'/></LevelModifiers>"
         "</Upgrade></UpgradesConfiguration>",
         [](engine::XmlReader& r, size_t& count, bool& keptOld) {
             game::UpgradesConfiguration config;
             auto seed = xml("<UpgradesConfiguration><Upgrade><Name Value='Before'/></Upgrade></UpgradesConfiguration>");
             config.readUpgradesConfiguration(*seed);
             const bool ok = config.readUpgradesConfiguration(r);
             count = config.upgrades().size();
             keptOld = config.find(id("Before")) != nullptr;
             // Runs fill on whatever configuration was read, so a damaged read also passes through
             // this consumer. Nothing is asserted beyond it not crashing.
             game::LevelAvailability availability;
             availability.fill(config, nullptr, 40, "A;B;Before");
             return ok;
         }},
        {"scores",
         "<LevelScores><Level Name='A' Score='1'/><Level Name='B' Score='2' Time='3'/></LevelScores>",
         [](engine::XmlReader& r, size_t& count, bool& keptOld) {
             game::LevelScores scores;
             auto seed = xml("<LevelScores><Level Name='Before'/></LevelScores>");
             scores.readLevelScores(*seed);
             const bool ok = scores.readLevelScores(r);
             count = scores.entries().size();
             // Scores are keyed by name string, not by id, so the lookup uses the seed's plain
             // name.
             keptOld = scores.entries().count("Before") != 0;
             return ok;
         }},
        {"comics",
         "<ComicsConfiguration><Comics><Level Value='1'/><ScenePath Value='a'/></Comics>"
         "<Comics><Level Value='2'/><ScenePath Value='b'/></Comics></ComicsConfiguration>",
         [](engine::XmlReader& r, size_t& count, bool& keptOld) {
             game::ComicsConfiguration comics;
             auto seed = xml("<ComicsConfiguration><Comics><Level Value='99'/></Comics></ComicsConfiguration>");
             comics.readComicsConfiguration(*seed);
             const bool ok = comics.readComicsConfiguration(r);
             count = comics.comics().size();
             // Comics are found by level number; 99 is the seed's level.
             keptOld = comics.find(99) != nullptr;
             return ok;
         }},
        {"paths",
         "<LevelPaths><CarPaths><Path ID='A' Time='1, 2'><p p='1, 2'/><p p='3, 4'/></Path></CarPaths>"
         "<PedestrianPaths><Path><p p='1, 2'/></Path></PedestrianPaths></LevelPaths>",
         [](engine::XmlReader& r, size_t& count, bool& keptOld) {
             game::GLevelPaths paths;
             auto seed = xml("<LevelPaths><CarPaths><Path ID='Before'><p p='5, 6'/></Path></CarPaths></LevelPaths>");
             paths.readLevelPaths(*seed);
             const bool ok = paths.readLevelPaths(r);
             // Pedestrian paths carry no ID, so they are counted as entries, while car paths are
             // counted by distinct ID. The good document gives 1 + 1 = 2.
             count = paths.carPathIds().size() + paths.pedestrianPaths().size();
             keptOld = !paths.carPaths(id("Before")).empty();
             for (engine::NameId pathId : paths.carPathIds()) {
                 for (const auto* path : paths.carPaths(pathId)) EXPECT_NE(path, nullptr);
             }
             return ok;
         }},
        {"level",
         "<Level><Properties><stringw Name='Name' Value='3'/><int Name='DayLength' Value='30'/></Properties>"
         "<Objectives><Objective Type='Money' Value='5'/></Objectives>"
         "<RandomEvents><Event Type='RegularBrokenBuildingRequest' PeriodRange='1000, 2000'/></RandomEvents></Level>",
         [](engine::XmlReader& r, size_t& count, bool& keptOld) {
             game::GLevelConfig level;
             const bool ok = level.readLevelConfiguration(r);
             // A level is one record with no seed, so count sums a flag for level number 3 with
             // the objective and event counts: the good document gives 1 + 1 + 1 = 3. keptOld is
             // always false here.
             count = (level.levelNumber == 3 ? 1u : 0u) + level.objectives->size() + level.randomEvents->size();
             keptOld = false;
             // A record read in part still answers safely.
             EXPECT_GE(level.dayLength, 1);
             EXPECT_TRUE(level.objectives);
             EXPECT_TRUE(level.randomEvents);
             return ok;
         }},
    };
}

}  // namespace

TEST(ConfigurationBadInput, WellFormedFilesLoadQuietly) {
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.name);
        testing_support::LogCapture log;
        auto xmlReader = xml(reader.good);
        size_t count = 0;
        // keptOld starts true, so the check below proves the reader actually set it false.
        bool keptOld = true;
        EXPECT_TRUE(reader.read(*xmlReader, count, keptOld));
        EXPECT_FALSE(keptOld);
        EXPECT_GE(count, 2u);
        // A good document must log nothing at all, not merely no errors.
        EXPECT_TRUE(log.entries().empty());
    }
}

TEST(ConfigurationBadInput, TruncatedFilesAreLoggedAndCutRecordsDropped) {
    for (const Reader& reader : readers()) {
        // The record count from a full read is the upper bound for every cut below.
        size_t fullCount = 0;
        {
            bool keptOld = false;
            auto full = xml(reader.good);
            reader.read(*full, fullCount, keptOld);
        }
        // Every cut of the document, from nothing to all but its last byte.
        for (size_t cut = 0; cut < reader.good.size(); ++cut) {
            SCOPED_TRACE(std::string(reader.name) + " cut at " + std::to_string(cut));
            testing_support::LogCapture log;
            auto xmlReader = xml(reader.good.substr(0, cut));
            size_t count = 0;
            bool keptOld = false;
            EXPECT_FALSE(reader.read(*xmlReader, count, keptOld));
            EXPECT_TRUE(log.hasErrors());
            // One record above the full count is allowed only when the seed record survived
            // alongside what was read.
            EXPECT_LE(count, fullCount + (keptOld ? 1 : 0));
        }
    }
}

// A file whose root end tag was damaged into another name did not come
// whole, even though every record before it did: the stray end tag closes
// nothing and must not pass for the root's.
TEST(ConfigurationBadInput, ADamagedRootEndTagIsNotTakenForTheEnd) {
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.name);
        std::string damaged = reader.good;
        // The last "</" in each good document starts the root end tag. Everything from there is
        // replaced, so for example "</LevelScores>" becomes "</Damaged>".
        const size_t end = damaged.rfind("</");
        ASSERT_NE(end, std::string::npos);
        damaged.replace(end, damaged.size() - end, "</Damaged>");
        testing_support::LogCapture log;
        auto xmlReader = xml(damaged);
        size_t count = 0;
        bool keptOld = false;
        EXPECT_FALSE(reader.read(*xmlReader, count, keptOld));
        // A clean end without the right root tag must be reported as an early end of file.
        EXPECT_TRUE(log.contains("the file ends before"));
    }
}

TEST(ConfigurationBadInput, GarbageLeavesHoldersAsTheyWere) {
    // Covers an empty file, non-XML text, binary bytes, a wrong root, malformed brackets, and a
    // declaration with no element. The binary string is built with an explicit length of 5 so its
    // leading NUL byte is kept.
    const std::string garbage[] = {
        "",
        "not xml at all",
        std::string("\x00\x01\x02\xff\xfe", 5),
        "<Other><Building/></Other>",
        "<<<>>>",
        "<?xml version='1.0'?>",
    };
    for (const Reader& reader : readers()) {
        for (const std::string& text : garbage) {
            SCOPED_TRACE(std::string(reader.name) + ": " + text);
            testing_support::LogCapture log;
            auto xmlReader = xml(text);
            size_t count = 0;
            bool keptOld = false;
            EXPECT_FALSE(reader.read(*xmlReader, count, keptOld));
            EXPECT_TRUE(log.hasErrors());
            // A reload of a damaged file loses nothing held before it.
            if (std::string(reader.name) != "level") {
                EXPECT_TRUE(keptOld);
                EXPECT_EQ(count, 1u);
            }
        }
    }
}

TEST(ConfigurationBadInput, WrongTypesAndOutOfRangeValuesGiveDefaults) {
    testing_support::LogCapture log;
    game::BuildingsConfiguration buildings;
    // Each property has the wrong type or is out of range: text for an int, a vector for a float,
    // a float for a vector, and an int too large. The feature has a non-numeric duration and huge
    // numbers. Bad field values alone still let the read succeed.
    auto b = xml(
        "<BuildingsConfiguration><Building><Properties><string Name='Name' Value='A'/>"
        "<string Name='Level' Value='x'/><vector2d Name='Cost' Value='1;2'/><float Name='ServeArea' Value='3'/>"
        "<int Name='ProvidedService' Value='99999999999'/></Properties>"
        "<ActiveFeature DurationTime='abc' RechargeTime='-1e30' MoneyCost='1e999'/></Building></BuildingsConfiguration>");
    ASSERT_TRUE(buildings.readBuildingsConfiguration(*b));
    const game::GBuildingConfig* r = buildings.find(id("A"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Level, 0);
    EXPECT_FLOAT_EQ(r->Cost, 0.0f);
    EXPECT_FLOAT_EQ(r->ServeArea.X, 0.0f);
    EXPECT_EQ(r->ProvidedService, 0);
    // Only the duration is checked, because it is the one value given as non-numeric text.
    EXPECT_EQ(r->ActiveFeatures[0].durationTime, 0);

    game::LevelScores scores;
    // Score "x" reads as 0, and a Level without a Name is stored under the empty key rather than
    // dropped.
    auto s = xml("<LevelScores><Level Name='A' Score='x' Time='1e12'/><Level/></LevelScores>");
    ASSERT_TRUE(scores.readLevelScores(*s));
    EXPECT_EQ(scores["A"].Score, 0);
    EXPECT_EQ(scores.entries().count(""), 1u);
}

TEST(ConfigurationBadInput, MutatedFilesReadSafely) {
    // Seeded byte flips, insertions and deletions of each good document. A
    // reader that fails says so in the log; a holder either keeps what it
    // held (its old record alone) or takes the records read, never more than
    // the document holds; the readers' own checks run on whatever they keep.
    std::mt19937 random(2024);
    // The character pool mixes markup characters, digits, fragments of element names and two
    // control bytes. sizeof minus 1 leaves out the terminating NUL.
    const char alphabet[] = "<>/=\"' ;,-.0123456789abcPropertiesLevelModifier\x01\xff";
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.name);
        size_t fullCount = 0;
        {
            bool keptOld = false;
            auto full = xml(reader.good);
            reader.read(*full, fullCount, keptOld);
        }
        for (int round = 0; round < 300; ++round) {
            std::string text = reader.good;
            // Makes 1 to 6 edits per round. Each one replaces, inserts or erases up to 8
            // characters at a random position, and an erase past the end stops at the end. Editing
            // stops once the text is empty.
            const int edits = 1 + static_cast<int>(random() % 6);
            for (int e = 0; e < edits && !text.empty(); ++e) {
                const size_t at = random() % text.size();
                const char c = alphabet[random() % (sizeof(alphabet) - 1)];
                switch (random() % 3) {
                    case 0: text[at] = c; break;
                    case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
                    default: text.erase(at, 1 + random() % 8); break;
                }
            }
            // Puts the mutated text in any failure message, so the exact input can be seen.
            SCOPED_TRACE(text);
            testing_support::LogCapture log;
            auto xmlReader = xml(text);
            size_t count = 0;
            bool keptOld = false;
            const bool ok = reader.read(*xmlReader, count, keptOld);
            if (!ok) {
                EXPECT_TRUE(log.hasErrors());
            }
            // A surviving seed means the read failed and holds nothing but the seed. Otherwise the
            // holder never holds more records than the full document gives.
            if (keptOld) {
                EXPECT_FALSE(ok);
                EXPECT_EQ(count, 1u);
            } else {
                EXPECT_LE(count, fullCount);
            }
        }
    }
}
