/*
 * Loads particle collections and particle emitters from XML content files for the content manager,
 * and refuses to save either kind. Each load opens an XmlReader on the file and reports an
 * unreadable document as a content problem. It then checks that the first element carries the
 * expected root name and builds the content object from the caller's creation context, or from one
 * made from the manager and file name. The object reads itself from the XML, and detach hands its
 * single count to the caller.
 */
#include "engine/particles/ParticleProcessors.h"
#include "engine/content/CContentManager.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/Logger.h"
#include "engine/core/XmlReader.h"
#include "engine/particles/Emitter.h"
#include "engine/particles/ParticleCollection.h"

namespace engine {

namespace {

// Moves the reader to the first element; false when the document has none or
// the first one has another name.
bool findRoot(XmlReader& reader, const wchar_t* rootName) {
    // Nodes before the first element, such as the declaration, comments or whitespace, are
    // skipped; only that first element is compared, and the reader is left on it for readXml.
    while (reader.read()) {
        if (reader.getNodeType() == irr::io::EXN_ELEMENT) return reader.getNodeName() == rootName;
    }
    return false;
}

// Both save methods answer with this, so particle content can be loaded but never written back.
bool refuseSave() {
    getLogger().log("Particle collection can't be saved", LOG_ERROR);
    return false;
}

}  // namespace

Content* CParticleCollectionProcessor::load(CContentManager* manager, irr::io::IReadFile* file,
                                            const CreationContext* context) {
    if (!file) return nullptr;
    const stringc fileName(file->getFileName().c_str());
    // The reader is counted, so each early return below releases it with the file.
    CountedRef<XmlReader> reader(new XmlReader(file));
    if (!reader->isValid()) {
        reportContentProblem(fileName.c_str());
        return nullptr;
    }
    if (!findRoot(*reader, L"ParticleCollection")) {
        getLogger().log("Not a particle collection", fileName.c_str(), LOG_ERROR);
        return nullptr;
    }
    CountedRef<ParticleCollectionContent> collection(
        new ParticleCollectionContent(context ? *context : CreationContext(manager, fileName)));
    // A collection that fails to read is released here by its CountedRef and the caller gets null.
    if (!collection->readXml(*reader)) return nullptr;
    getLogger().log("Loaded particle collection", fileName.c_str(), LOG_DEBUG);
    return collection.detach();
}

bool CParticleCollectionProcessor::save(CContentManager*, Content*, irr::io::IWriteFile*, int32_t) {
    return refuseSave();
}

Content* CParticleEmitterProcessor::load(CContentManager* manager, irr::io::IReadFile* file,
                                         const CreationContext* context) {
    if (!file) return nullptr;
    const stringc fileName(file->getFileName().c_str());
    CountedRef<XmlReader> reader(new XmlReader(file));
    if (!reader->isValid()) {
        reportContentProblem(fileName.c_str());
        return nullptr;
    }
    if (!findRoot(*reader, L"ParticleEmitter")) {
        getLogger().log("Not a particle emitter", fileName.c_str(), LOG_ERROR);
        return nullptr;
    }
    CountedRef<BaseEmitter> emitter(new BaseEmitter(context ? *context : CreationContext(manager, fileName)));
    {
        // The FolderScope lives only for the read and ends at the closing brace, before the log
        // line.
        FolderScope folder(manager, fileName);
        emitter->readXml(*reader);
    }
    getLogger().log("Loaded particle emitter", fileName.c_str(), LOG_DEBUG);
    return emitter.detach();
}

bool CParticleEmitterProcessor::save(CContentManager*, Content*, irr::io::IWriteFile*, int32_t) {
    return refuseSave();
}

}  // namespace engine
