#include "NodeWrappers.h"

#include <unordered_set>
#include <utility>

namespace engine {

const char* NodeWrappers::Key() { return DUK_HIDDEN_SYMBOL("node"); }

void NodeWrappers::PushSerial(duk_context* heap, NodeSerial serial) {
    duk_push_number(heap, static_cast<double>(serial));
}

NodeSerial NodeWrappers::SerialAt(duk_context* heap, duk_idx_t idx) {
    const double value = duk_get_number(heap, idx);  // NaN for what is not a number
    return value >= 1 && value < 9007199254740992.0 ? static_cast<NodeSerial>(value) : 0;
}

bool NodeWrappers::Push(duk_context* heap, NodeSerial serial) const {
    auto found = wrappers_.find(serial);
    if (found == wrappers_.end()) return false;
    duk_push_heapptr(heap, found->second);
    return true;
}

void NodeWrappers::Adopt(duk_context* heap, duk_idx_t idx, DomDocument& doc, DomNode* node) {
    void* object = duk_get_heapptr(heap, idx);
    if (object == nullptr || wrappers_.count(node->serial()) != 0) return;
    wrappers_[node->serial()] = object;
    doc.Hold(node);
    SetKept(heap, node->serial(), object, doc.IsConnected(node));
}

// A page's own object that inherits from a wrapper reads the wrapper's serial too; only
// the wrapper itself lets its node go. Letting go frees nothing yet: a finalizer may run
// wherever the heap allocates, and no node may go while native code holds it.
void NodeWrappers::Drop(duk_context* heap, duk_idx_t idx, DomDocument* doc) {
    duk_get_prop_string(heap, idx, Key());
    const NodeSerial serial = SerialAt(heap, -1);
    duk_pop(heap);
    auto found = wrappers_.find(serial);
    if (found == wrappers_.end() || found->second != duk_get_heapptr(heap, idx)) return;
    wrappers_.erase(found);
    DomNode* node = doc != nullptr ? doc->Node(serial) : nullptr;
    if (node != nullptr) doc->Release(node);
}

// Nodes that moved together (a parsed page's, a subtree's) are walked once: a node's
// keep follows the tree it is in, which its moved ancestor's walk settles. The keeps
// are set once the walks are done, since setting one may run finalizers.
void NodeWrappers::Settle(duk_context* heap, DomDocument& doc) {
    const std::vector<NodeSerial> moved = doc.TakeMoved();
    if (wrappers_.empty()) return;
    std::vector<std::pair<NodeSerial, bool>> keeps;
    std::unordered_set<const DomNode*> walked;
    for (NodeSerial serial : moved) {
        DomNode* top = doc.Node(serial);
        if (top == nullptr || walked.count(top) != 0) continue;
        const bool connected = doc.IsConnected(top);
        WalkTree(
            top,
            [&](DomNode* n) {
                if (!walked.insert(n).second) return false;
                if (wrappers_.count(n->serial()) != 0) keeps.emplace_back(n->serial(), connected);
                return true;
            },
            [](DomNode*) {});
    }
    for (const auto& keep : keeps) {
        auto found = wrappers_.find(keep.first);
        if (found != wrappers_.end()) SetKept(heap, keep.first, found->second, keep.second);
    }
}

void NodeWrappers::Reclaim(duk_context* heap, DomDocument& doc, bool collectGarbage, duk_idx_t tables) {
    tables = duk_normalize_index(heap, tables);
    Settle(heap, doc);
    if (collectGarbage) duk_gc(heap, 0);
    const std::vector<NodeSerial> freed = doc.Collect();
    if (freed.empty() || !duk_is_array(heap, tables)) return;
    const duk_size_t count = duk_get_length(heap, tables);
    for (duk_uarridx_t t = 0; t < count; ++t) {
        duk_get_prop_index(heap, tables, t);
        if (duk_is_object(heap, -1)) {
            for (NodeSerial serial : freed) {
                PushSerial(heap, serial);
                duk_del_prop(heap, -2);
            }
        }
        duk_pop(heap);
    }
}

// The wrapper goes on the stack first: from there it is reachable, so no collection
// that making the table may start can take it meanwhile. The table has no prototype, so
// nothing a page puts on Object.prototype stands in for its entries.
void NodeWrappers::SetKept(duk_context* heap, NodeSerial serial, void* object, bool kept) const {
    if (kept) duk_push_heapptr(heap, object);
    duk_push_heap_stash(heap);
    if (!duk_get_prop_string(heap, -1, "wrappers")) {
        duk_pop(heap);
        duk_push_bare_object(heap);
        duk_dup(heap, -1);
        duk_put_prop_string(heap, -3, "wrappers");
    }
    PushSerial(heap, serial);
    if (kept) {
        duk_dup(heap, -4);
        duk_put_prop(heap, -3);
        duk_pop_3(heap);
    } else {
        duk_del_prop(heap, -2);
        duk_pop_2(heap);
    }
}

}  // namespace engine
