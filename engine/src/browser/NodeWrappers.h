// The script objects that stand for a document's nodes. A node has one wrapper at a
// time, so a page can compare nodes and keep its own properties on them. The heap keeps
// the wrappers of nodes in the document; a detached node's wrapper lives only as long
// as the page holds it, and while it lives it holds its node (and the detached tree the
// node is in) in the document. What the page lets go is freed, and its charge with it.
#pragma once

#include <unordered_map>
#include <vector>

#include <duktape.h>

#include "DomDocument.h"

namespace engine {

class NodeWrappers {
public:
    // The own property of a wrapper that names its node's serial.
    static const char* Key();
    // A serial as scripts hold it (a number), and back: 0 for anything that is not one.
    static void PushSerial(duk_context* heap, NodeSerial serial);
    static NodeSerial SerialAt(duk_context* heap, duk_idx_t idx);

    // Pushes the node's wrapper and is true, or pushes nothing and is false.
    bool Push(duk_context* heap, NodeSerial serial) const;
    // The object at idx becomes node's wrapper.
    void Adopt(duk_context* heap, duk_idx_t idx, DomDocument& doc, DomNode* node);
    // The object at idx is being finalized: when it is a wrapper, its node is let go.
    void Drop(duk_context* heap, duk_idx_t idx, DomDocument* doc);
    // After nodes moved in or out of the document: the heap keeps the wrappers of those in it.
    void Settle(duk_context* heap, DomDocument& doc);
    // Frees the nodes nothing holds any more (after a garbage collection when asked) and
    // forgets the page model's entries of them, in the tables of the array at tables.
    void Reclaim(duk_context* heap, DomDocument& doc, bool collectGarbage, duk_idx_t tables);
    // The heap is about to go: its finalizers must not reach the document.
    void Clear() { wrappers_.clear(); }

private:
    void SetKept(duk_context* heap, NodeSerial serial, void* object, bool kept) const;

    std::unordered_map<NodeSerial, void*> wrappers_;  // serial: the wrapper's heap pointer
};

}  // namespace engine
