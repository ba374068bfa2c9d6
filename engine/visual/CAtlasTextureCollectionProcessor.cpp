/*
 * Reads an atlas texture collection from an XML file and writes one back as XML. Loading reports
 * an unreadable document as a content problem and returns null when the collection's own readXml
 * fails. Saving fails when the content is not an atlas texture collection, when writeXml fails, or
 * when the file takes fewer bytes than the buffer holds.
 */
#include "engine/visual/CAtlasTextureCollectionProcessor.h"
#include "engine/content/CContentManager.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/Logger.h"
#include "engine/core/XmlReader.h"
#include "engine/core/XmlWriter.h"
#include "engine/visual/AtlasTextureCollection.h"

namespace engine {

Content* CAtlasTextureCollectionProcessor::load(CContentManager* manager, irr::io::IReadFile* file,
                                                const CreationContext* context) {
    if (!file) return nullptr;
    const stringc fileName(file->getFileName().c_str());
    CountedRef<XmlReader> reader(new XmlReader(file));
    if (!reader->isValid()) {
        reportContentProblem(fileName.c_str());
        return nullptr;
    }
    // The caller's creation context is used when one is given; otherwise a new one is made from
    // the manager and the file name.
    CountedRef<AtlasTextureCollection> collection(
        new AtlasTextureCollection(context ? *context : CreationContext(manager, fileName)));
    bool read = false;
    {
        // The folder scope lasts only through readXml and ends before the log or any return.
        FolderScope folder(manager, fileName);
        read = collection->readXml(*reader);
    }
    // On failure the CountedRef releases the half-read collection.
    if (!read) return nullptr;
    getLogger().log("Loaded atlas texture collection", fileName.c_str(), LOG_DEBUG);
    // detach hands the collection's reference to the caller.
    return collection.detach();
}

bool CAtlasTextureCollectionProcessor::save(CContentManager*, Content* content, irr::io::IWriteFile* file, int32_t) {
    AtlasTextureCollection* collection = dynamic_cast<AtlasTextureCollection*>(content);
    if (!collection || !file) return false;
    CountedRef<XmlWriter> writer(new XmlWriter());
    writer->writeXMLHeader();
    if (!collection->writeXml(*writer)) return false;
    const std::string& bytes = writer->getBuffer();
    const irr::s32 size = static_cast<irr::s32>(bytes.size());
    // A short write, such as on a full disk, is logged and reported as a failure.
    if (file->write(bytes.data(), static_cast<irr::u32>(size)) != size) {
        getLogger().log("Can't write atlas texture collection", file->getFileName().c_str(), LOG_ERROR);
        return false;
    }
    return true;
}

}  // namespace engine
