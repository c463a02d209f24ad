// The document tree of a page on the renderer thread: elements and text nodes. The
// document owns its nodes: a node stays while it is in the tree or held (a script
// holds a node through its wrapper), and with it the detached tree it belongs to. Every
// walk over the tree is iterative: a hostile page cannot overflow the stack by nesting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CssDeclarations.h"

namespace engine {

// Names a node of a document: unique within it and never reused, so the other thread and
// the page's script can name a node. Made one by one, it stays below 2^53 (where a
// script's numbers stop being exact) for centuries of a page making nodes without end.
using NodeSerial = uint64_t;

class DomNode {
public:
    enum Type { kElement, kText };

    DomNode(Type type, NodeSerial serial) : type_(type), serial_(serial) {}

    Type type() const { return type_; }
    bool IsElement() const { return type_ == kElement; }
    NodeSerial serial() const { return serial_; }
    const std::wstring& tag() const { return tag_; }  // lower case

    const std::wstring* Attribute(const std::wstring& name) const;
    const std::vector<std::pair<std::wstring, std::wstring>>& attributes() const { return attributes_; }
    bool HasClass(const std::wstring& name) const;
    const CssDeclarations& style() const { return style_; }
    const std::wstring& text() const;
    // The text itself, which a snapshot of the page shares rather than copies; a change
    // of the text gives the node a new one.
    std::shared_ptr<const std::wstring> sharedText() const { return text_; }

    DomNode* parent() const { return parent_; }
    DomNode* firstChild() const { return first_; }
    DomNode* lastChild() const { return last_; }
    DomNode* nextSibling() const { return next_; }
    bool Contains(const DomNode* other) const;
    int Depth() const;
    // Set once a script gave the element a click handler.
    bool listensToClick() const { return listensToClick_; }
    // The pointer is over the element or one of its descendants.
    bool hovered() const { return hovered_; }

private:
    friend class DomDocument;

    Type type_;
    NodeSerial serial_;
    std::wstring tag_;
    std::shared_ptr<std::wstring> text_;  // null for none
    std::vector<std::pair<std::wstring, std::wstring>> attributes_;
    CssDeclarations style_;  // kept in step with the style attribute
    DomNode* parent_ = nullptr;
    DomNode* first_ = nullptr;
    DomNode* last_ = nullptr;
    DomNode* prev_ = nullptr;
    DomNode* next_ = nullptr;
    bool listensToClick_ = false;
    bool hovered_ = false;
    unsigned held_ = 0;
};

// Calls enter for each node of root's subtree in document order and leave after the
// descendants of each node for which enter returned true.
template <class Enter, class Leave>
void WalkTree(DomNode* root, Enter enter, Leave leave) {
    DomNode* n = root;
    bool entered = enter(n);
    for (;;) {
        if (entered && n->firstChild() != nullptr) {
            n = n->firstChild();
            entered = enter(n);
            continue;
        }
        if (entered) leave(n);
        while (n != root && n->nextSibling() == nullptr) {
            n = n->parent();
            leave(n);
        }
        if (n == root) return;
        n = n->nextSibling();
        entered = enter(n);
    }
}

// Whether tag is one of the names of a table of tag names.
template <size_t N>
bool OneOf(const std::wstring& tag, const wchar_t* const (&names)[N]) {
    for (const wchar_t* name : names) {
        if (tag == name) return true;
    }
    return false;
}

// Text as markup shows it: in an attribute value (quotes escaped) or as content.
std::wstring EscapeHtml(const std::wstring& text, bool attribute = false);
// Elements that never have children or an end tag (br, img, input...).
bool IsVoidElement(const std::wstring& tag);
// Elements whose content is raw text up to their end tag (script, style, title, textarea).
bool IsRawTextElement(const std::wstring& tag);

// What a document keeps is charged to its budget: each node's own size and every string
// it holds. A change that would pass the budget or the node count is refused whole, so
// a page that makes text or nodes without end cannot take the process's memory.
class DomDocument {
public:
    static const size_t kMaxNodes = 200000;
    // As much as a script heap may hold; no page of the shop comes near either.
    static const size_t kBudget = 64u << 20;

    // A document with its html, head and body elements; serial names the load it shows.
    explicit DomDocument(int serial);
    DomDocument(const DomDocument&) = delete;
    DomDocument& operator=(const DomDocument&) = delete;

    int serial() const { return serial_; }
    DomNode* root() const { return root_; }
    DomNode* head() const { return head_; }
    DomNode* body() const { return body_; }
    // Null for a serial never made or a node already freed.
    DomNode* Node(NodeSerial serial) const;
    size_t Used() const { return used_; }
    size_t NodeCount() const { return nodes_.size(); }
    // Why the last refused change was refused, as a script's error says it.
    const char* Refusal() const { return refusal_; }
    // Counts refusals, so a caller can tell whether a run of changes met one.
    size_t Refusals() const { return refusals_; }

    // Null when the document has no room for the node.
    DomNode* CreateElement(const std::wstring& tag);
    DomNode* CreateText(const std::wstring& text);
    // Inserts child before ref (at the end when ref is null), taking it from where it
    // was; false when child is parent or one of its ancestors, or ref is not parent's child.
    bool Insert(DomNode* parent, DomNode* child, DomNode* ref);
    void Remove(DomNode* child);
    void RemoveChildren(DomNode* parent);

    // These are false, and change nothing, when the document has no room for the change.
    bool SetAttribute(DomNode* element, const std::wstring& name, const std::wstring& value);
    void RemoveAttribute(DomNode* element, const std::wstring& name);
    bool SetStyle(DomNode* element, const CssDeclarations& style);
    bool SetText(DomNode* textNode, const std::wstring& text);
    // Adds to a text in place: markup that splits one text into many pieces costs its length.
    bool AppendText(DomNode* textNode, const std::wstring& more);
    void SetListensToClick(DomNode* element);
    // The element under the pointer (null for none); it and its ancestors are hovered.
    // Not a change of the tree: the caller repaints when the page's styles depend on it.
    void SetHovered(DomNode* element);

    static std::wstring TextContent(DomNode* node);
    bool SetTextContent(DomNode* node, const std::wstring& text);
    // Parses markup into element's children in place of those it had, or, when the
    // document has no room for all of it, leaves them and is false.
    bool SetInnerHtml(DomNode* element, const std::wstring& html);
    // The markup of node's children, as a page reads it from innerHTML.
    static std::wstring InnerHtml(DomNode* node);
    DomNode* ElementById(const std::wstring& id) const;
    std::wstring Title() const;
    bool SetTitle(const std::wstring& title);

    // Holds keep a node, and the detached tree it is in, from being freed.
    void Hold(DomNode* node);
    void Release(DomNode* node);
    bool IsConnected(const DomNode* node) const;
    // The serials of the nodes inserted or detached since the last call.
    std::vector<NodeSerial> TakeMoved();
    // Frees the detached trees that nothing holds and gives their serials.
    std::vector<NodeSerial> Collect();

    // Whether the tree changed since the last call, for the painter.
    bool TakeChanged();

private:
    DomNode* Make(DomNode::Type type, size_t cost);
    // Whether a change from a size of before to after fits; a refusal is noted.
    bool Fits(size_t before, size_t after, size_t newNodes = 0);
    // Charges node's size as it is now, after a change from before.
    void Account(const DomNode* node, size_t before);
    bool SetAttribute(DomNode* element, const std::wstring& key, const std::wstring& value,
                      const CssDeclarations& style);
    void Detach(DomNode* child);
    void Loosen(DomNode* node);
    void Free(DomNode* tree, std::vector<NodeSerial>& freed);
    void Changed() { changed_ = true; }

    int serial_;
    std::unordered_map<NodeSerial, std::unique_ptr<DomNode>> nodes_;
    NodeSerial lastSerial_ = 0;
    size_t used_ = 0;
    size_t refusals_ = 0;
    const char* refusal_ = "";
    std::vector<NodeSerial> moved_;
    std::vector<NodeSerial> loose_;  // nodes whose trees may be free to go
    DomNode* root_;
    DomNode* head_;
    DomNode* body_;
    std::vector<DomNode*> hovered_;  // as the chain was when the pointer came
    bool changed_ = true;
};

}  // namespace engine
