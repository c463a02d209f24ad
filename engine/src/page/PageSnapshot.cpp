/*
 * Flattens a parsed document into render items in document order, each holding its computed style,
 * combined opacity, clickability and the index one past its last descendant, so nesting can be
 * rebuilt from those end indices. CollectStyleSheets gathers the sheets of style elements and
 * reuses parsed ones from a cache keyed by their text. BuildSnapshot then walks the tree with a
 * stack of open elements, from which every child inherits style, opacity and clickability.
 * SnapshotOfMarkup chains the two for markup without scripts, and VisibleText reads the items back
 * as lines.
 */
#include "PageSnapshot.h"

#include "CanonicalUrl.h"
#include "HtmlParser.h"
#include "include/internal/cef_string.h"

namespace engine {
namespace {

const size_t kLabelMost = 256;

// An element's name for the testing interface; an id or class the size of a book is cut
// short rather than copied into every picture of the page.
std::wstring Label(const DomNode& element) {
    std::wstring label = element.tag();
    const std::wstring* id = element.Attribute(L"id");
    if (id != nullptr && !id->empty()) label += L"#" + *id;
    const std::wstring* classes = element.Attribute(L"class");
    std::wstring name;
    // The loop runs one step past the end, to i == size, so that the last class name is appended
    // even with no trailing blank.
    for (size_t i = 0; classes != nullptr && i <= classes->size(); ++i) {
        if (i < classes->size() && !IsCssSpace((*classes)[i])) {
            name += (*classes)[i];
        } else if (!name.empty()) {
            label += L"." + name;
            name.clear();
        }
    }
    // The cut counts characters of the whole label, so a long tag and id can leave no room for
    // classes.
    return label.size() > kLabelMost ? label.substr(0, kLabelMost) : label;
}

// A text node without a shared string gets an empty one, so item.text is never null; VisibleText
// dereferences it unchecked.
std::shared_ptr<const std::wstring> Shared(const DomNode& text) {
    std::shared_ptr<const std::wstring> shared = text.sharedText();
    return shared != nullptr ? shared : std::make_shared<const std::wstring>();
}

bool Clickable(const DomNode& element, const ComputedStyle& style) {
    return element.listensToClick() || element.Attribute(L"onclick") != nullptr || style.pointer ||
           (element.tag() == L"a" && element.Attribute(L"href") != nullptr);
}

RenderItem::Kind KindOf(const DomNode& element, const ComputedStyle& style) {
    if (element.tag() == L"img") return RenderItem::kImage;
    if (element.tag() == L"br") return RenderItem::kBreak;
    // A fixed element becomes a block whatever its display.
    return style.display == ComputedStyle::kBlock || style.fixed ? RenderItem::kBlock : RenderItem::kInline;
}

std::shared_ptr<const DecodedImage> ImageOf(const DomNode& img, const std::wstring& page, const ImageSource& images) {
    const std::wstring* src = img.Attribute(L"src");
    std::string address;
    // A missing, overlong or blank src, an absent image source, or an address that cannot be
    // resolved against the page gives null, an image that cannot be shown.
    if (src == nullptr || src->size() > kMaxAddressChars || Trim(*src).empty() || !images ||
        !ReadAddress(CefString(Trim(*src)).ToString(), CefString(page).ToString(), address)) {
        return nullptr;
    }
    return images(address);
}

}  // namespace

StyleSheets CollectStyleSheets(const DomDocument& doc, StyleSheetCache& cache) {
    StyleSheets sheets;
    // Only sheets met in this walk go into used; the swap below leaves the cache without sheets
    // whose text has left the page.
    StyleSheetCache used;
    WalkTree(
        doc.root(),
        [&](DomNode* n) {
            if (!n->IsElement()) return false;
            // True descends into other elements; a style element's children are skipped, as its
            // text is read whole.
            if (n->tag() != L"style") return true;
            const std::wstring text = DomDocument::TextContent(n);
            auto found = cache.find(text);
            std::shared_ptr<const StyleSheet> sheet =
                found != cache.end() ? found->second : std::make_shared<const StyleSheet>(text);
            used[text] = sheet;
            sheets.push_back(sheet);
            return false;
        },
        [](DomNode*) {});
    cache.swap(used);
    return sheets;
}

std::shared_ptr<const PageSnapshot> BuildSnapshot(const DomDocument& doc, const StyleSheets& sheets,
                                                  const std::wstring& url, const ImageSource& images) {
    auto page = std::make_shared<PageSnapshot>();
    page->document = doc.serial();
    page->url = url;
    page->title = doc.Title();
    struct Open {
        size_t item;
        ComputedStyle style;
        double opacity;
        bool clickable;
    };
    std::vector<Open> open;
    const ComputedStyle initial = InitialStyle();
    auto& items = page->items;
    WalkTree(
        doc.root(),
        [&](DomNode* n) {
            const Open* parent = open.empty() ? nullptr : &open.back();
            if (!n->IsElement()) {
                if (parent != nullptr) {
                    // A text's end is its own index plus one, as it has no descendants, and it
                    // takes its element's style and opacity; a text with no open element above it
                    // is dropped.
                    items.push_back({RenderItem::kText, parent->clickable, n->parent()->serial(), items.size() + 1,
                                     parent->opacity, parent->style, Shared(*n), std::wstring(), nullptr});
                }
                return false;
            }
            const ComputedStyle style = ComputeStyle(*n, parent ? parent->style : initial, sheets);
            // Returning false here drops the element and its whole subtree.
            if (style.display == ComputedStyle::kNone) return false;
            const bool clickable = (parent && parent->clickable) || Clickable(*n, style);
            // Opacity compounds down the tree: 0.5 inside 0.5 gives 0.25.
            const double opacity = (parent ? parent->opacity : 1.0) * style.opacity;
            // End stays 0 until the closing callback sets it once the subtree's items are all
            // pushed.
            items.push_back({KindOf(*n, style), clickable, n->serial(), 0, opacity, style, nullptr, Label(*n), nullptr});
            if (items.back().kind == RenderItem::kImage) items.back().image = ImageOf(*n, url, images);
            open.push_back({items.size() - 1, style, opacity, clickable});
            return true;
        },
        [&](DomNode*) {
            items[open.back().item].end = items.size();
            open.pop_back();
        });
    // As in a browser, the root's background, or else the body's, fills the whole window.
    for (const RenderItem& item : items) {
        // The first block in document order, whether root or body, that has a background sets the
        // canvas.
        if (item.kind == RenderItem::kBlock && item.style.hasBackground &&
            (item.node == doc.root()->serial() || item.node == doc.body()->serial())) {
            page->canvas = item.style.background;
            break;
        }
    }
    return page;
}

std::shared_ptr<const PageSnapshot> SnapshotOfMarkup(const std::wstring& html, int document, const std::wstring& url) {
    DomDocument doc(document);
    ParseDocument(html, doc, [](DomNode*, int) {});
    StyleSheetCache cache;
    return BuildSnapshot(doc, CollectStyleSheets(doc, cache), url);
}

std::wstring PageSnapshot::VisibleText() const {
    std::wstring out;
    std::wstring line;
    bool space = false;
    std::vector<size_t> ends;
    const auto breakLine = [&] {
        if (!line.empty()) out += (out.empty() ? L"" : L"\n") + line;
        line.clear();
        space = false;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        // Each open block's end sits on this stack; once the index reaches it, the block has
        // closed and its line ends.
        while (!ends.empty() && ends.back() <= i) {
            ends.pop_back();
            breakLine();
        }
        const RenderItem& item = items[i];
        if (item.kind == RenderItem::kBlock) {
            breakLine();
            ends.push_back(item.end);
        } else if (item.kind == RenderItem::kBreak) {
            breakLine();
        } else if (item.kind == RenderItem::kText) {
            for (wchar_t c : *item.text) {
                if (IsCssSpace(c)) {
                    // A blank is only remembered after some text and only written before the next
                    // character, so leading and trailing blanks vanish and a run of them becomes
                    // one.
                    space = !line.empty();
                    continue;
                }
                if (space) line += L' ';
                space = false;
                line += c;
            }
        }
    }
    breakLine();
    return out;
}

}  // namespace engine
