#pragma once
// How a scene, a panel or a button keeps the nodes it binds from its tree.
// Content may put a node with a life time anywhere in a scene file (an
// effect that ends takes itself out of its parent), and the subtree under it
// is freed with it unless something else holds it. So a binding holds its
// own counted reference: the node lives as long as the binding, whatever the
// tree does. A node that has left the tree is alive but no longer shown;
// isIn tells the holder so, and the holder then leaves it alone.
//
// A held node reads as the plain pointer it holds, so the code that uses it
// does not change; only what binds it decides how long it lives.
#include "engine/core/BaseNode.h"
#include "engine/core/RefCounted.h"

#include <vector>

namespace game {

// True while the node is the root or one of its descendants (ghosts too).
inline bool isNodeIn(const engine::BaseNode* node, const engine::BaseNode* root) {
    if (!node || !root) return false;
    for (const engine::BaseNode* at = node; at; at = at->getParent()) {
        if (at == root) return true;
    }
    return false;
}

template <class T>
class HeldNode {
public:
    HeldNode() = default;
    // Binding takes a new reference; the tree keeps its own.
    HeldNode(T* node) : ref_(engine::CountedRef<T>::share(node)) {}
    HeldNode& operator=(T* node) {
        ref_ = engine::CountedRef<T>::share(node);
        return *this;
    }

    T* get() const { return ref_.get(); }
    operator T*() const { return ref_.get(); }
    T* operator->() const { return ref_.get(); }
    T& operator*() const { return *ref_; }

    // Whether the node is still in the tree under root (see isNodeIn).
    bool isIn(const engine::BaseNode* root) const { return isNodeIn(ref_.get(), root); }

private:
    engine::CountedRef<T> ref_;
};

// The plain pointers of held nodes, in order, for callers that only look.
template <class T>
std::vector<T*> heldPointers(const std::vector<HeldNode<T>>& held) {
    std::vector<T*> pointers;
    pointers.reserve(held.size());
    for (const HeldNode<T>& node : held) pointers.push_back(node.get());
    return pointers;
}

}  // namespace game
