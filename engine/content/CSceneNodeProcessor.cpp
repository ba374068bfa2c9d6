/*
 * Loads and saves scene content as XML. load wraps the opened file in an XmlReader and passes it
 * to readSceneFile with a creation context. save turns a BaseNode into XML in memory through
 * writeSceneFile, then writes those bytes to the file in one call.
 */
#include "engine/content/CSceneNodeProcessor.h"
#include "engine/content/CContentManager.h"
#include "engine/core/BaseNode.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/Logger.h"
#include "engine/core/SceneFile.h"
#include "engine/core/XmlReader.h"
#include "engine/core/XmlWriter.h"

namespace engine {

Content* CSceneNodeProcessor::load(CContentManager* manager, irr::io::IReadFile* file, const CreationContext* context) {
    if (!file) return nullptr;
    const stringc fileName(file->getFileName().c_str());
    CountedRef<XmlReader> reader(new XmlReader(file));
    if (!reader->isValid()) {
        reportContentProblem(fileName.c_str());
        return nullptr;
    }
    // When the caller gives no context, one is built from the manager and the file's name, so
    // readSceneFile always receives one.
    const CreationContext used = context ? *context : CreationContext(manager, fileName);
    return readSceneFile(*reader, used, fileName, factory_);
}

bool CSceneNodeProcessor::save(CContentManager*, Content* content, irr::io::IWriteFile* file, int32_t) {
    BaseNode* node = nodeCast<BaseNode>(content);
    if (!node || !file) return false;
    CountedRef<XmlWriter> writer(new XmlWriter());
    if (!writeSceneFile(node, *writer, stringc(file->getFileName().c_str()))) return false;
    const std::string& bytes = writer->getBuffer();
    const irr::s32 size = static_cast<irr::s32>(bytes.size());
    // The whole scene is serialised before anything is written, so a serialising failure leaves
    // the file untouched; a short write also counts as failure.
    if (file->write(bytes.data(), static_cast<irr::u32>(size)) != size) {
        getLogger().log("Can't write scene file", file->getFileName().c_str(), LOG_ERROR);
        return false;
    }
    return true;
}

}  // namespace engine
