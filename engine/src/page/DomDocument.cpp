/*
 * Owns every node of one page in nodes_, keyed by a serial that is never reused, and links them
 * into a tree through parent, first, last, prev and next pointers. Each node's estimated bytes are
 * charged to used_, and the changes that add nodes or grow one check Fits first, so a refused
 * change counts a refusal and leaves the node as it was. Detach queues loose serials; Collect
 * later climbs from each to the top of its tree and frees detached trees in which no node is held.
 * Mutations call Changed, TakeChanged returns and clears changed_, and TakeMoved hands over the
 * moved serials. A text node's string sits behind a shared_ptr, so a snapshot can share it, and
 * writes replace or copy it rather than change it in place.
 */
#include "DomDocument.h"

#include <algorithm>
#include <unordered_set>

#include "HtmlParser.h"

namespace engine {
namespace {

const wchar_t* const kVoidElements[] = {L"area",  L"base", L"br",   L"col",   L"embed",  L"hr",    L"img",
                                        L"input", L"link", L"meta", L"param", L"source", L"track", L"wbr"};
// Elements whose child text InnerHtml writes without escaping.
const wchar_t* const kRawTextElements[] = {L"script", L"style", L"title", L"textarea"};

// The node after n in document order within root's subtree, or null at its end.
DomNode* NextInOrder(DomNode* n, const DomNode* root) {
    // Pre-order step: the first child, else the next sibling of n or of the nearest ancestor below
    // root that has one, so the walk never leaves root's subtree.
    if (n->firstChild() != nullptr) return n->firstChild();
    while (n != root && n->nextSibling() == nullptr) n = n->parent();
    return n == root ? nullptr : n->nextSibling();
}

// A node's own allocation, its entry in the document's table and its text's shared block.
const size_t kNodeCost = sizeof(DomNode) + 64;

// Counts characters only, not the string's spare capacity.
size_t TextCost(const std::wstring& text) { return text.size() * sizeof(wchar_t); }

size_t PairCost(const std::wstring& name, const std::wstring& value) {
    return sizeof(std::pair<std::wstring, std::wstring>) + TextCost(name) + TextCost(value);
}

size_t StyleCost(const CssDeclarations& style) {
    size_t cost = 0;
    for (const CssDeclaration& d : style) cost += sizeof(d) + TextCost(d.name) + TextCost(d.value);
    return cost;
}

// used_ stays the sum of this over every node in nodes_: each change passes its before and after
// figures to Account, and Free subtracts it.
size_t Cost(const DomNode& node) {
    size_t cost = kNodeCost + TextCost(node.tag()) + TextCost(node.text()) + StyleCost(node.style());
    for (const auto& a : node.attributes()) cost += PairCost(a.first, a.second);
    return cost;
}

}  // namespace

// Text mode escapes &, < and >; attribute mode, for values in double quotes, escapes only & and ".
// For example, "a<b & c" gives "a&lt;b &amp; c".
std::wstring EscapeHtml(const std::wstring& text, bool attribute) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'&') out += L"&amp;";
        else if (c == L'<' && !attribute) out += L"&lt;";
        else if (c == L'>' && !attribute) out += L"&gt;";
        else if (c == L'"' && attribute) out += L"&quot;";
        else out += c;
    }
    return out;
}

bool IsVoidElement(const std::wstring& tag) { return OneOf(tag, kVoidElements); }

bool IsRawTextElement(const std::wstring& tag) { return OneOf(tag, kRawTextElements); }

// Returns the first attribute with exactly that name; the pointer stays valid until the list
// changes.
const std::wstring* DomNode::Attribute(const std::wstring& name) const {
    for (const auto& a : attributes_) {
        if (a.first == name) return &a.second;
    }
    return nullptr;
}

// Elements have no text_ and read as the empty string.
const std::wstring& DomNode::text() const {
    static const std::wstring none;
    return text_ != nullptr ? *text_ : none;
}

// Splits the class attribute on CSS whitespace and compares each token whole and case-sensitively:
// in "nav  btn", "btn" matches but "bt" does not.
bool DomNode::HasClass(const std::wstring& name) const {
    const std::wstring* classes = Attribute(L"class");
    if (classes == nullptr) return false;
    for (size_t i = 0; i < classes->size();) {
        while (i < classes->size() && IsCssSpace((*classes)[i])) ++i;
        size_t end = i;
        while (end < classes->size() && !IsCssSpace((*classes)[end])) ++end;
        if (end > i && classes->compare(i, end - i, name) == 0) return true;
        i = end;
    }
    return false;
}

// Walks up from other, so a node contains itself.
bool DomNode::Contains(const DomNode* other) const {
    for (; other != nullptr; other = other->parent_) {
        if (other == this) return true;
    }
    return false;
}

int DomNode::Depth() const {
    int depth = 0;
    for (const DomNode* n = parent_; n != nullptr; n = n->parent_) ++depth;
    return depth;
}

DomDocument::DomDocument(int serial) : serial_(serial) {
    root_ = CreateElement(L"html");
    head_ = CreateElement(L"head");
    body_ = CreateElement(L"body");
    Insert(root_, head_, nullptr);
    Insert(root_, body_, nullptr);
    // The document's own elements stay whatever a script does with them.
    for (DomNode* n : {root_, head_, body_}) n->held_ = 1;
}

DomNode* DomDocument::Node(NodeSerial serial) const {
    auto found = nodes_.find(serial);
    return found != nodes_.end() ? found->second.get() : nullptr;
}

// before and after are one node's cost before and after the change, and only growth is checked
// against kBudget. With used_ at 1000, growing a node from 100 to 150 must keep 1050 within the
// budget.
bool DomDocument::Fits(size_t before, size_t after, size_t newNodes) {
    if (nodes_.size() + newNodes > kMaxNodes) {
        refusal_ = "the document holds too many nodes";
    } else if (after > before && used_ - before + after > kBudget) {
        refusal_ = "the document is past its memory budget";
    } else {
        return true;
    }
    // SetInnerHtml compares this count before and after the parse to learn whether any step was
    // refused.
    ++refusals_;
    return false;
}

void DomDocument::Account(const DomNode* node, size_t before) { used_ = used_ - before + Cost(*node); }

DomNode* DomDocument::Make(DomNode::Type type, size_t cost) {
    // The check uses kNodeCost plus the caller's estimate; Account in the caller then charges the
    // node's real cost.
    if (!Fits(0, kNodeCost + cost, 1)) return nullptr;
    // Serials only grow, so a freed node's serial never names another node.
    const NodeSerial serial = ++lastSerial_;
    std::unique_ptr<DomNode>& node = nodes_[serial];
    node = std::make_unique<DomNode>(type, serial);
    return node.get();
}

DomNode* DomDocument::CreateElement(const std::wstring& tag) {
    // Tags are stored lower-case, matching the lower-case tag lists above.
    const std::wstring name = ToLower(tag);
    DomNode* element = Make(DomNode::kElement, TextCost(name));
    if (element == nullptr) return nullptr;
    element->tag_ = name;
    Account(element, 0);
    return element;
}

DomNode* DomDocument::CreateText(const std::wstring& text) {
    DomNode* node = Make(DomNode::kText, TextCost(text));
    if (node == nullptr) return nullptr;
    node->text_ = std::make_shared<std::wstring>(text);
    Account(node, 0);
    return node;
}

// Unlinks child by pointing its neighbours, or the parent's first_ and last_, past it. A node
// without a parent is left alone, and Changed is left to the callers.
void DomDocument::Detach(DomNode* child) {
    DomNode* parent = child->parent_;
    if (parent == nullptr) return;
    (child->prev_ ? child->prev_->next_ : parent->first_) = child->next_;
    (child->next_ ? child->next_->prev_ : parent->last_) = child->prev_;
    child->parent_ = child->prev_ = child->next_ = nullptr;
    moved_.push_back(child->serial_);
    // The tree the child left may have been held only through the child.
    loose_.push_back(child->serial_);
    loose_.push_back(parent->serial_);
}

bool DomDocument::Insert(DomNode* parent, DomNode* child, DomNode* ref) {
    // Refused when parent is not an element, when child is parent or one of its ancestors (which
    // would make a cycle), or when ref is not a child of parent.
    if (!parent->IsElement() || child->Contains(parent) || (ref != nullptr && ref->parent_ != parent)) return false;
    // Inserting a node before itself leaves it where it is.
    if (ref == child) return true;
    Detach(child);
    child->parent_ = parent;
    child->next_ = ref;
    // Links child before ref, or after the last child when ref is null: with children A and B and
    // ref B, A's next and B's prev become child.
    child->prev_ = ref ? ref->prev_ : parent->last_;
    (child->prev_ ? child->prev_->next_ : parent->first_) = child;
    (ref ? ref->prev_ : parent->last_) = child;
    moved_.push_back(child->serial_);
    Changed();
    return true;
}

void DomDocument::Remove(DomNode* child) {
    Detach(child);
    Changed();
}

// One Changed covers all the children.
void DomDocument::RemoveChildren(DomNode* parent) {
    while (parent->first_ != nullptr) Detach(parent->first_);
    Changed();
}

bool DomDocument::SetAttribute(DomNode* element, const std::wstring& name, const std::wstring& value) {
    const std::wstring key = ToLower(name);
    // Only the style attribute is parsed into declarations; any other attribute keeps the
    // element's current style.
    return SetAttribute(element, key, value, key == L"style" ? ParseDeclarations(value) : element->style_);
}

// Strings are replaced rather than assigned to, so a shorter one does not keep the
// longer one's buffer beyond what is charged.
bool DomDocument::SetAttribute(DomNode* element, const std::wstring& key, const std::wstring& value,
                               const CssDeclarations& style) {
    auto& list = element->attributes_;
    auto old = std::find_if(list.begin(), list.end(), [&key](const auto& a) { return a.first == key; });
    const size_t before = Cost(*element);
    // The new cost is worked out before anything changes, so a refusal leaves the element
    // untouched.
    const size_t after = before - StyleCost(element->style_) + StyleCost(style) -
                         (old != list.end() ? PairCost(key, old->second) : 0) + PairCost(key, value);
    if (!Fits(before, after)) return false;
    if (key == L"style") element->style_ = style;
    if (old != list.end()) old->second = std::wstring(value);
    else list.emplace_back(key, value);
    Account(element, before);
    Changed();
    return true;
}

// Only shrinks the element, so it needs no Fits check; it calls Changed even when the attribute
// was absent.
void DomDocument::RemoveAttribute(DomNode* element, const std::wstring& name) {
    const std::wstring key = ToLower(name);
    const size_t before = Cost(*element);
    // Swapping with an empty list releases the declarations' storage, not only their entries.
    if (key == L"style") CssDeclarations().swap(element->style_);
    auto& list = element->attributes_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first == key) {
            list.erase(it);
            break;
        }
    }
    Account(element, before);
    Changed();
}

bool DomDocument::SetStyle(DomNode* element, const CssDeclarations& style) {
    if (style.empty()) {
        RemoveAttribute(element, L"style");
        return true;
    }
    // The declarations are stored as given, not parsed again from their text.
    return SetAttribute(element, L"style", SerializeDeclarations(style), style);
}

bool DomDocument::SetText(DomNode* textNode, const std::wstring& text) {
    const size_t before = Cost(*textNode);
    if (!Fits(before, before - TextCost(textNode->text()) + TextCost(text))) return false;
    // A new string, not a write into the old one, which a snapshot may share.
    textNode->text_ = std::make_shared<std::wstring>(text);
    Account(textNode, before);
    Changed();
    return true;
}

bool DomDocument::AppendText(DomNode* textNode, const std::wstring& more) {
    const size_t before = Cost(*textNode);
    if (!Fits(before, before + TextCost(more))) return false;
    // A text that a snapshot shares is left to it.
    if (textNode->text_ == nullptr || textNode->text_.use_count() > 1) {
        textNode->text_ = std::make_shared<std::wstring>(textNode->text() + more);
    } else {
        *textNode->text_ += more;
    }
    Account(textNode, before);
    Changed();
    return true;
}

void DomDocument::SetListensToClick(DomNode* element) {
    // Changed is called only the first time the flag is set.
    if (!element->listensToClick_) Changed();
    element->listensToClick_ = true;
}

std::wstring DomDocument::TextContent(DomNode* node) {
    if (!node->IsElement()) return node->text();
    std::wstring text;
    // Concatenates the text of every non-element node in document order.
    for (DomNode* n = node; n != nullptr; n = NextInOrder(n, node)) {
        if (!n->IsElement()) text += n->text();
    }
    return text;
}

bool DomDocument::SetTextContent(DomNode* node, const std::wstring& text) {
    if (!node->IsElement()) return SetText(node, text);
    // Room for the one text node is checked before the children go, so a refusal keeps them. Empty
    // text only removes the children.
    if (!text.empty() && !Fits(0, kNodeCost + TextCost(text), 1)) return false;
    RemoveChildren(node);
    if (!text.empty()) Insert(node, CreateText(text), nullptr);
    return true;
}

// The markup is parsed into an element of its own first, so a refusal halfway leaves
// the element as it was.
bool DomDocument::SetInnerHtml(DomNode* element, const std::wstring& html) {
    const size_t refusals = refusals_;
    DomNode* scratch = CreateElement(element->tag_);
    if (scratch == nullptr) return false;
    ParseFragment(html, *this, scratch);
    std::vector<NodeSerial> freed;
    // Any refusal during the parse raised refusals_.
    const bool whole = refusals_ == refusals;
    if (whole) {
        RemoveChildren(element);
        while (scratch->first_ != nullptr) Insert(element, scratch->first_, nullptr);
    }
    // scratch is freed at once, with whatever the parse left in it; the serials freed here are not
    // reported.
    Free(scratch, freed);
    return whole;
}

std::wstring DomDocument::InnerHtml(DomNode* node) {
    std::wstring out;
    WalkTree(
        node,
        [&](DomNode* n) {
            // The node itself is neither opened nor closed; only its content is written.
            if (n == node) return true;
            if (!n->IsElement()) {
                // Text under script, style, title or textarea is written as it is; other text is
                // escaped.
                out += IsRawTextElement(n->parent_->tag_) ? n->text() : EscapeHtml(n->text());
                return false;
            }
            out += L"<" + n->tag_;
            for (const auto& a : n->attributes_) out += L" " + a.first + L"=\"" + EscapeHtml(a.second, true) + L"\"";
            out += L">";
            return !IsVoidElement(n->tag_);
        },
        [&](DomNode* n) {
            if (n != node) out += L"</" + n->tag_ + L">";
        });
    return out;
}

DomNode* DomDocument::ElementById(const std::wstring& id) const {
    // Searches only the tree under root_, so detached elements are not found; the first match in
    // document order wins.
    for (DomNode* n = root_; n != nullptr; n = NextInOrder(n, root_)) {
        const std::wstring* value = n->IsElement() ? n->Attribute(L"id") : nullptr;
        if (value != nullptr && *value == id) return n;
    }
    return nullptr;
}

std::wstring DomDocument::Title() const {
    for (DomNode* n = root_; n != nullptr; n = NextInOrder(n, root_)) {
        if (n->IsElement() && n->tag_ == L"title") return Trim(TextContent(n));
    }
    return std::wstring();
}

bool DomDocument::SetTitle(const std::wstring& title) {
    for (DomNode* n = root_; n != nullptr; n = NextInOrder(n, root_)) {
        if (n->IsElement() && n->tag_ == L"title") return SetTextContent(n, title);
    }
    // Room for both the element and its text node is checked first, so a refusal does not leave an
    // empty title behind.
    if (!Fits(0, 2 * kNodeCost + TextCost(L"title") + TextCost(title), 2)) return false;
    DomNode* element = CreateElement(L"title");
    // A new title goes at the end of head.
    Insert(head_, element, nullptr);
    return SetTextContent(element, title);
}

void DomDocument::SetHovered(DomNode* element) {
    // hovered_ holds the last marked chain so that its flags can be cleared here and Free can drop
    // freed nodes from it. A null element only clears.
    for (DomNode* n : hovered_) n->hovered_ = false;
    hovered_.clear();
    for (DomNode* n = element; n != nullptr; n = n->parent_) {
        n->hovered_ = true;
        hovered_.push_back(n);
    }
}

void DomDocument::Hold(DomNode* node) { ++node->held_; }

void DomDocument::Release(DomNode* node) {
    // A count already at zero stays there; reaching zero queues the node so Collect looks at its
    // tree again.
    if (node->held_ > 0 && --node->held_ == 0) loose_.push_back(node->serial_);
}

bool DomDocument::IsConnected(const DomNode* node) const {
    while (node->parent_ != nullptr) node = node->parent_;
    return node == root_;
}

std::vector<NodeSerial> DomDocument::TakeMoved() {
    std::vector<NodeSerial> moved;
    // Swapping hands over the list and leaves it empty for the next changes.
    moved.swap(moved_);
    return moved;
}

std::vector<NodeSerial> DomDocument::Collect() {
    std::vector<NodeSerial> freed;
    std::vector<NodeSerial> loose;
    loose.swap(loose_);
    std::unordered_set<const DomNode*> kept;
    // The top each node passed on the way up leads to: many loose nodes under one deep
    // element (its children taken out, one by one) climb its way once.
    std::unordered_map<const DomNode*, DomNode*> tops;
    std::vector<DomNode*> way;
    for (NodeSerial serial : loose) {
        DomNode* top = Node(serial);
        // A serial may name a node already freed, by an earlier pass of this loop or by
        // SetInnerHtml.
        if (top == nullptr) continue;
        way.clear();
        while (top->parent_ != nullptr) {
            auto known = tops.find(top);
            // A node met before leads to the same top, so the climb stops here.
            if (known != tops.end()) {
                top = known->second;
                break;
            }
            way.push_back(top);
            top = top->parent_;
        }
        for (DomNode* n : way) tops[n] = top;
        // A tree under root_ is live, and a tree already found held is not scanned again.
        if (top == root_ || kept.count(top) != 0) continue;
        bool held = false;
        // One held node anywhere keeps its whole tree: a held text node deep in a detached div
        // keeps the div.
        for (DomNode* n = top; n != nullptr && !held; n = NextInOrder(n, top)) held = n->held_ > 0;
        if (held) kept.insert(top);
        else Free(top, freed);
    }
    return freed;
}

void DomDocument::Free(DomNode* tree, std::vector<NodeSerial>& freed) {
    std::vector<DomNode*> gone;
    // All nodes are listed before any is erased, because erasing from nodes_ destroys the node
    // whose links NextInOrder would read.
    for (DomNode* n = tree; n != nullptr; n = NextInOrder(n, tree)) gone.push_back(n);
    for (DomNode* n : gone) {
        if (n->hovered_) hovered_.erase(std::find(hovered_.begin(), hovered_.end(), n));
        // Refunds exactly what Account charged, keeping used_ the sum over the nodes left.
        used_ -= Cost(*n);
        freed.push_back(n->serial_);
        nodes_.erase(n->serial_);
    }
}

bool DomDocument::TakeChanged() {
    const bool changed = changed_;
    changed_ = false;
    return changed;
}

}  // namespace engine
