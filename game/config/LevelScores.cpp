/*
 * Reads the level score targets into a map keyed by level name and compares a best score against
 * them to pick a medal. It also reads the comic records into a RecordMap keyed by location index.
 * Both readers walk the document through a callback per child element, and a callback that returns
 * false ends the walk early.
 */
#include "game/config/LevelScores.h"
#include "engine/core/TextConvert.h"
#include "game/config/ConfigReading.h"

namespace game {

using engine::XmlReader;

bool LevelScores::readLevelScores(XmlReader& reader) {
    // Entries are gathered in a local map so that input without the "LevelScores" root leaves
    // entries_ as it was; the swap below replaces every entry at once.
    std::map<std::string, GLevelScore> read;
    bool complete = false;
    const bool found = readRootElement(
        reader, L"LevelScores", "LevelScores",
        [&read](XmlReader& r) {
            // Children other than "Level" are passed over, and returning true keeps the walk
            // going.
            if (r.getNodeName() != L"Level") return true;
            GLevelScore entry;
            entry.Score = r.getAttributeValueAsInt(L"Score", 0);
            keepWithin(entry.Score, 0, bounds::kCount, "LevelScores", "Score");
            entry.ExpertScore = r.getAttributeValueAsInt(L"ExpertScore", 0);
            keepWithin(entry.ExpertScore, 0, bounds::kCount, "LevelScores", "ExpertScore");
            entry.Time = r.getAttributeValueAsInt(L"Time", 0);
            // Seconds; the game shows them as milliseconds.
            keepWithin(entry.Time, 0, bounds::kTimeMs / 1000, "LevelScores", "Time");
            // The last entry of a name wins.
            read[engine::narrow(r.getAttributeValue(L"Name")).c_str()] = entry;
            return true;
        },
        &complete);
    if (!found) return false;
    // After the swap, a partly read document still replaces the entries; the return value tells
    // the caller whether the walk reached the end.
    entries_.swap(read);
    return complete;
}

GLevelScore& LevelScores::operator[](const engine::stringc& levelName) { return entries_[levelName.c_str()]; }

GLevelScore LevelScores::find(const engine::stringc& levelName) const {
    const auto found = entries_.find(levelName.c_str());
    return found != entries_.end() ? found->second : GLevelScore();
}

// Gold is tested first, so a score that meets both targets earns gold. With Score 100 and
// ExpertScore 150, 150 earns gold, 120 silver and 90 none. With the defaults that find returns for
// a missing level (both 0), any score of 0 or more earns gold.
Medal medalFor(int32_t bestScore, const GLevelScore& level) {
    if (bestScore >= level.ExpertScore) return GoldMedal;
    if (bestScore >= level.Score) return SilverMedal;
    return NoMedal;
}

GComic* ComicsConfiguration::find(int32_t levelIndex) const { return comics_.find(levelIndex); }

bool ComicsConfiguration::readComicsConfiguration(XmlReader& reader) {
    return readRecordDocument<int32_t, GComic>(
        reader, L"ComicsConfiguration", "ComicsConfiguration", comics_,
        [](XmlReader& r, RecordMap<int32_t, GComic>& read) {
            if (r.getNodeName() != L"Comics") return true;
            engine::CountedRef<GComic> comic(new GComic());
            // A "Comics" element without a "Level" child keeps the key 0, and one without
            // "ScenePath" keeps an empty path.
            const bool ended = forEachChild(r, [&comic](XmlReader& c) {
                if (c.getNodeName() == L"Level") {
                    comic->Level = c.getAttributeValueAsInt(L"Value", 0);
                } else if (c.getNodeName() == L"ScenePath") {
                    comic->ScenePath = engine::narrow(c.getAttributeValue(L"Value"));
                }
                return true;
            });
            if (!ended) return false;
            // The first entry of a location wins.
            const int32_t level = comic->Level;
            read.insertFirst(level, comic);
            return true;
        });
}

}  // namespace game
