/*
 * Tests the content manager's cache against fake processors, one for each caching policy: shared
 * content comes back as the same object, never-cached content is made anew on every load, and
 * other content is cloned from a cached master. The fixture registers the processors, builds the
 * manager over a real file system rooted in a working folder and writes a few small files. Each
 * test then loads by type and path and checks object identity, reference counts and each
 * processor's load counter. The cache holds one reference per entry. The fixture's destructor
 * requires every FakeContent to be gone once the manager is, so a test must release anything it
 * takes raw.
 */
#include "content/ContentTestSupport.h"
#include "engine/content/CContentManager.h"
#include "engine/io/FileSystem.h"
#include "engine/io/IrrRef.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace content_test;
using testing_support::LogCapture;

namespace {

// Each code selects one processor by its four letters; kUnknown has no registered processor and
// drives the failure paths.
constexpr ContentTypeCode kShared = makeContentType('s', 'h', 'r', 'd');
constexpr ContentTypeCode kNeverCached = makeContentType('n', 'v', 'r', 'c');
constexpr ContentTypeCode kMaster = makeContentType('m', 's', 't', 'r');
constexpr ContentTypeCode kNoClone = makeContentType('n', 'c', 'l', 'n');
constexpr ContentTypeCode kUnknown = makeContentType('n', 'o', 'n', 'e');

class ContentManagerTest : public ::testing::Test {
protected:
    ContentManagerTest() {
        // live counts FakeContent objects still in existence; resetting it here makes each test
        // count only its own.
        FakeContent::live = 0;
        shared_ = addProcessor(kShared, ContentFlags::Shared, true);
        neverCached_ = addProcessor(kNeverCached, ContentFlags::NeverCached, true);
        master_ = addProcessor(kMaster, ContentFlags::None, true);
        noClone_ = addProcessor(kNoClone, ContentFlags::None, false);
        manager_.reset(new CContentManager(nullptr, fs_.get(), processors_.get()));
        // Paths are relative to the working folder; scenes/menu.oscn gives pushFolder a file whose
        // folder holds images/pic.txt.
        folder_.dir().write("a.txt", "alpha");
        folder_.dir().write("b.txt", "beta");
        folder_.dir().write("scenes/menu.oscn", "scene");
        folder_.dir().write("scenes/images/pic.txt", "picture");
    }
    ~ContentManagerTest() override {
        // The manager goes first so that its cache releases its references. The test body's
        // CountedRefs are already destroyed, so any object still live was left behind by the
        // cache.
        manager_.reset();
        EXPECT_EQ(FakeContent::live, 0) << "the cache leaked or over-released";
    }

    FakeProcessor* addProcessor(ContentTypeCode type, int32_t flags, bool clonable) {
        auto* processor = new FakeProcessor(type, flags, clonable, nullptr);
        processors_->registerProcessor(processor);
        // The registry keeps its own reference, so dropping the creation reference leaves the
        // returned pointer valid for as long as processors_ lives.
        processor->release();
        return processor;
    }
    FakeContent* load(ContentTypeCode type, const char* path, bool relative = false) {
        // Returns the result raw; the caller owns one reference and must wrap it in a CountedRef
        // or release it.
        return static_cast<FakeContent*>(manager_->load(type, path, relative));
    }
    size_t cachedCount(ContentTypeCode type) const {
        const auto found = manager_->getCache().find(type);
        // A type with no cache entry counts as 0, and the lookup does not insert one.
        return found == manager_->getCache().end() ? 0 : found->second.size();
    }

    WorkingFolder folder_;
    // fs_ must be declared before processors_, whose initializer reads it, because members are
    // built in declaration order.
    CountedRef<FileSystem> fs_{new FileSystem()};
    CountedRef<CContentProcessorsManager> processors_{new CContentProcessorsManager(nullptr, nullptr, fs_.get(), nullptr)};
    FakeProcessor* shared_;
    FakeProcessor* neverCached_;
    FakeProcessor* master_;
    FakeProcessor* noClone_;
    CountedRef<CContentManager> manager_;
};

}  // namespace

TEST_F(ContentManagerTest, SharedContentIsTheSameObjectWithOneMoreReferencePerLoad) {
    CountedRef<FakeContent> first(load(kShared, "a.txt"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(), "alpha");
    EXPECT_EQ(first->getRefCount(), 2);  // the cache's and ours
    EXPECT_EQ(first->getCreationContext().getName(), "a.txt");
    EXPECT_EQ(first->getCreationContext().getContentManager(), manager_.get());

    // A second load of the same type and path hits the cache: no new processor load, one more
    // reference.
    CountedRef<FakeContent> second(load(kShared, "a.txt"));
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(first->getRefCount(), 3);
    EXPECT_EQ(shared_->loads, 1);
    // The cached content's own context names manager_, while this key names none, so the manager
    // does not enter the match.
    const CreationContext key(nullptr, "a.txt");
    EXPECT_EQ(manager_->findCached(kShared, &key), first.get());
}

TEST_F(ContentManagerTest, NeverCachedContentIsMadeAgainOnEveryLoad) {
    CountedRef<FakeContent> first(load(kNeverCached, "a.txt"));
    CountedRef<FakeContent> second(load(kNeverCached, "a.txt"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    // Only the test holds this object; the cache took no reference.
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_EQ(neverCached_->loads, 2);
    EXPECT_EQ(cachedCount(kNeverCached), 0u);
    // Never-cached content cannot be put into the cache by hand either.
    EXPECT_FALSE(manager_->addToCacheByOwnName(first.get()));
}

TEST_F(ContentManagerTest, OtherContentIsClonedFromAMasterThatIsNeverHandedOut) {
    CountedRef<FakeContent> first(load(kMaster, "a.txt"));
    CountedRef<FakeContent> second(load(kMaster, "a.txt"));
    ASSERT_TRUE(first && second);
    const CreationContext key(nullptr, "a.txt");
    Content* master = manager_->findCached(kMaster, &key);
    ASSERT_TRUE(master);
    EXPECT_NE(first.get(), master);
    EXPECT_NE(second.get(), master);
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(first->isClone() && second->isClone());
    // The master's single reference is the cache's, and each clone has only the test's.
    EXPECT_EQ(master->getRefCount(), 1);
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_EQ(master_->loads, 1);

    // A class that cannot be cloned gives nothing, not even the first time.
    EXPECT_EQ(load(kNoClone, "a.txt"), nullptr);
    EXPECT_EQ(load(kNoClone, "a.txt"), nullptr);
    // The master of the uncloneable type is still cached, so the second load skips the processor
    // yet still returns nothing.
    EXPECT_EQ(cachedCount(kNoClone), 1u);
    EXPECT_EQ(noClone_->loads, 1);
}

TEST_F(ContentManagerTest, WithCachingOffEveryLoadIsNewAndOwnedByTheCaller) {
    CountedRef<FakeContent> cached(load(kShared, "a.txt"));
    // With caching off, a load neither reads nor fills the cache, and addToCacheByOwnName refuses.
    manager_->setCachingEnabled(false);
    EXPECT_FALSE(manager_->isCachingEnabled());
    CountedRef<FakeContent> first(load(kShared, "a.txt"));
    CountedRef<FakeContent> second(load(kShared, "b.txt"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), cached.get());
    EXPECT_EQ(first->getRefCount(), 1);
    // The entry made before caching was switched off stays in place.
    EXPECT_EQ(cachedCount(kShared), 1u);
    EXPECT_FALSE(manager_->addToCacheByOwnName(second.get()));
    manager_->setCachingEnabled(true);
}

TEST_F(ContentManagerTest, PathsAreCacheKeysAsWritten) {
    {
        LogCapture log;
        // An empty path returns null and writes nothing to the log.
        EXPECT_EQ(load(kShared, ""), nullptr);
        EXPECT_TRUE(log.entries().empty());
        // A missing file is named in a warning.
        EXPECT_EQ(load(kShared, "missing.txt"), nullptr);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, LOG_WARNING);
        EXPECT_EQ(log.entries()[0].hint, "missing.txt");
    }
    folder_.dir().write("A.txt", "upper");
    // Keys are compared as written: case, a leading ./ and backslashes each make a separate entry
    // and a separate load, three here for a.txt, A.txt and ./a.txt.
    CountedRef<FakeContent> lower(load(kShared, "a.txt"));
    CountedRef<FakeContent> upper(load(kShared, "A.txt"));
    CountedRef<FakeContent> dotted(load(kShared, "./a.txt"));
    ASSERT_TRUE(lower && upper && dotted);
    EXPECT_NE(lower.get(), upper.get());
    EXPECT_NE(lower.get(), dotted.get());
    EXPECT_EQ(shared_->loads, 3);
    CountedRef<FakeContent> slashes(load(kShared, "scenes/images/pic.txt"));
    // The backslash form loads too, but under its own entry.
    CountedRef<FakeContent> backslashes(load(kShared, "scenes\\images\\pic.txt"));
    ASSERT_TRUE(slashes && backslashes);
    EXPECT_NE(slashes.get(), backslashes.get());
}

TEST_F(ContentManagerTest, AMissingFileIsWarnedOfOncePerName) {
    // A picture asked for on every frame: one warning, the rest is debug
    // chatter; another missing name is still told. Each load still looks, so
    // a file that turns up loads.
    LogCapture log;
    // Counts entries at warning level or above whose hint is exactly the given path.
    const auto warnings = [&log](const std::string& hint) {
        size_t count = 0;
        for (const auto& entry : log.entries()) count += entry.level >= LOG_WARNING && entry.hint == hint;
        return count;
    };
    for (int frame = 0; frame < 50; ++frame) EXPECT_EQ(load(kShared, "icon_snow.png"), nullptr);
    EXPECT_EQ(warnings("icon_snow.png"), 1u);
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(load(kShared, "other_snow.png"), nullptr);
    EXPECT_EQ(warnings("other_snow.png"), 1u);
    // Suppression is per exact name, so a longer path with the same file name is still warned of
    // once.
    EXPECT_EQ(load(kShared, "scenes/icon_snow.png"), nullptr);
    EXPECT_EQ(warnings("scenes/icon_snow.png"), 1u);
    folder_.dir().write("icon_snow.png", "now here");
    // Once the file exists the same load succeeds and adds no warning.
    CountedRef<FakeContent> found(load(kShared, "icon_snow.png"));
    EXPECT_TRUE(found);
    EXPECT_EQ(warnings("icon_snow.png"), 1u);
}

TEST_F(ContentManagerTest, RelativePathsResolveAgainstTheTopOfTheFolderStack) {
    // The stack starts with a single empty entry, so a relative path joins to itself.
    ASSERT_EQ(manager_->getFolderStack().size(), 1u);
    EXPECT_EQ(manager_->makeFullPath("pic.txt"), "pic.txt");
    CountedRef<FakeContent> plain(load(kShared, "a.txt", true));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getCreationContext().getName(), "a.txt");

    // Pushing a file path makes that file's folder, scenes, the base for relative loads.
    manager_->pushFolder("scenes/menu.oscn");
    EXPECT_EQ(manager_->makeFullPath("images/pic.txt"), "scenes/images/pic.txt");
    EXPECT_EQ(manager_->makeRelativePath("scenes/images/pic.txt"), "images/pic.txt");
    CountedRef<FakeContent> relative(load(kShared, "images/pic.txt", true));
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->text(), "picture");
    EXPECT_EQ(relative->getCreationContext().getName(), "scenes/images/pic.txt");
    // Without the relative flag the path is looked up from the root, where images/pic.txt does not
    // exist.
    EXPECT_EQ(load(kShared, "images/pic.txt", false), nullptr);  // not joined
    // The ../ step resolves back to the key a.txt, so the object already cached for plain comes
    // back.
    CountedRef<FakeContent> up(load(kShared, "../a.txt", true));
    ASSERT_TRUE(up);
    EXPECT_EQ(up.get(), plain.get());

    manager_->popFolder();
    manager_->popFolder();  // the bottom entry stays
    ASSERT_EQ(manager_->getFolderStack().size(), 1u);
    EXPECT_EQ(manager_->getFolderStack()[0], "");
}

TEST_F(ContentManagerTest, RemoveUnusedDropsWhatNobodyElseHolds) {
    CountedRef<FakeContent> held(load(kShared, "a.txt"));
    // b.txt is released at once, so only the cache holds it.
    FakeContent* dropped = load(kShared, "b.txt");
    dropped->release();
    CountedRef<FakeContent> clone(load(kMaster, "a.txt"));
    ASSERT_EQ(FakeContent::live, 4);  // two shared, a master and its clone

    // removeUnused frees entries whose only reference is the cache's: b.txt and the master go,
    // while held stays because the test holds it too.
    manager_->removeUnused();
    EXPECT_EQ(FakeContent::live, 2);
    EXPECT_EQ(cachedCount(kShared), 1u);
    EXPECT_EQ(cachedCount(kMaster), 0u);
    EXPECT_EQ(manager_->getCache().count(kMaster), 1u);  // the type entry stays
    EXPECT_EQ(held->getRefCount(), 2);
    // The clone outlives the removal of its master and keeps its own data.
    EXPECT_EQ(clone->text(), "alpha");
}

TEST_F(ContentManagerTest, ClearCacheAndRemoveFromCacheReleaseTheCachesReferences) {
    CountedRef<FakeContent> held(load(kShared, "a.txt"));
    FakeContent* other = load(kShared, "b.txt");
    other->release();
    // Removal drops only the cache's reference, leaving held with the test's single one.
    manager_->removeFromCache(held.get());
    EXPECT_EQ(held->getRefCount(), 1);
    EXPECT_EQ(cachedCount(kShared), 1u);
    manager_->removeFromCache(held.get());  // no entry any more
    manager_->removeFromCache(nullptr);

    // clearCache drops every entry and every type key; b.txt, held by the cache alone, is freed,
    // which leaves live at 1.
    manager_->clearCache();
    EXPECT_TRUE(manager_->getCache().empty());
    EXPECT_EQ(FakeContent::live, 1);
    EXPECT_EQ(held->getRefCount(), 1);
}

// Collections publish items under names that are no files; a load finds them
// without opening anything.
TEST_F(ContentManagerTest, PublishedContentLoadsByItsName) {
    EXPECT_EQ(load(kShared, "atlas/frame01"), nullptr);
    // Created with one reference, owned by the test; its own context name plays no part in
    // addToCache.
    auto* item = new FakeContent(CreationContext(manager_.get(), "unused"), kShared, ContentFlags::Shared, true, "x");
    EXPECT_TRUE(manager_->addToCache(CreationContext(nullptr, "atlas/frame01"), item));
    EXPECT_FALSE(manager_->addToCache(CreationContext(nullptr, "atlas/frame01"), item));
    // The refused duplicate took no reference: the count of 2 is the test's and the cache's.
    EXPECT_EQ(item->getRefCount(), 2);
    CountedRef<FakeContent> loaded(load(kShared, "atlas/frame01"));
    EXPECT_EQ(loaded.get(), item);
    EXPECT_EQ(item->getRefCount(), 3);

    auto* own = new FakeContent(CreationContext(manager_.get(), "atlas/own"), kShared, ContentFlags::Shared, true, "y");
    // addToCacheByOwnName keys the entry by the content's own creation context, atlas/own; a
    // second call and a null pointer are refused.
    EXPECT_TRUE(manager_->addToCacheByOwnName(own));
    EXPECT_FALSE(manager_->addToCacheByOwnName(own));
    EXPECT_FALSE(manager_->addToCacheByOwnName(nullptr));
    // The test gives up its creation references, and the fixture's destructor then checks that the
    // cache frees the rest.
    item->release();
    own->release();
    // Every hit came from published entries, not from the processor.
    EXPECT_EQ(shared_->loads, 0);
}

TEST_F(ContentManagerTest, ATypeWithoutAProcessorIsReported) {
    LogCapture log;
    EXPECT_EQ(manager_->load(kUnknown, "a.txt", false), nullptr);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].text, "CContentManager");
    EXPECT_EQ(log.entries()[0].hint, "IContentProcessor for the content a.txt and type #1701736302 not found");
    EXPECT_EQ(log.entries()[0].level, LOG_WARNING);

    log.clear();
    CountedRef<FakeContent> content(load(kShared, "a.txt"));
    // Save also looks up a processor by type, and fails before any file is made.
    EXPECT_FALSE(manager_->save(kUnknown, content.get(), "out.txt", 0));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].hint, "IContentProcessor for saving the content out.txt of type #1701736302 not found");
    EXPECT_FALSE(fs_->existFile("out.txt"));
}

TEST_F(ContentManagerTest, SaveWritesThroughTheProcessorOfTheType) {
    CountedRef<FakeContent> content(load(kShared, "a.txt"));
    EXPECT_TRUE(manager_->save(kShared, content.get(), "saved.txt", 7));
    // The fake processor writes the text, a '#' and the number passed to save.
    EXPECT_EQ(testing_support::TempDir::read(folder_.dir().file("saved.txt")), "alpha#7");
    EXPECT_FALSE(manager_->save(kShared, content.get(), "no/such/folder/saved.txt", 7));
    EXPECT_FALSE(manager_->save(kShared, nullptr, "null.txt", 0));  // the processor's answer
    // Saving adds no cache entry.
    EXPECT_EQ(cachedCount(kShared), 1u);
}

TEST_F(ContentManagerTest, LoadFromFileUsesTheFilesNameAndTheCache) {
    // The file is opened outside the manager, and its name becomes the cache key.
    IrrRef<irr::io::IReadFile> file(fs_->createAndOpenFile("a.txt"));
    CountedRef<FakeContent> fromFile(static_cast<FakeContent*>(manager_->loadFromFile(kShared, file.get())));
    ASSERT_TRUE(fromFile);
    CountedRef<FakeContent> byPath(load(kShared, "a.txt"));
    EXPECT_EQ(byPath.get(), fromFile.get());
    EXPECT_EQ(shared_->loads, 1);
    // A null file returns null.
    EXPECT_EQ(manager_->loadFromFile(kShared, nullptr), nullptr);
}

TEST_F(ContentManagerTest, DestroyingTheManagerReleasesItsCache) {
    CountedRef<FakeContent> held(load(kShared, "a.txt"));
    CountedRef<FakeContent> clone(load(kMaster, "b.txt"));
    // Dropping the manager releases its cache, so the master goes while held and the clone remain
    // with the test's references.
    manager_.reset();
    EXPECT_EQ(FakeContent::live, 2);
    EXPECT_EQ(held->getRefCount(), 1);
}
