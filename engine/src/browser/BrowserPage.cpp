// The page a browser's window shows: the renderer's latest picture of the document,
// laid out for the window's size, painted, scrolled and clicked. UI thread, except
// where tests read it under the display lock.
#include <algorithm>

#include "Browser.h"
#include "Closure.h"
#include "tallyhive/engine_testing.h"

namespace engine {

// ShowPage later drops any snapshot whose document differs from the serial recorded here, so a
// picture of an earlier navigation that arrives late is never shown.
void BrowserImpl::ShowLoad(int navId) {
    std::lock_guard<std::mutex> lock(displayMutex_);
    pageSerial_ = navId;
}

void BrowserImpl::ShowPage(std::shared_ptr<const PageSnapshot> page) {
    {
        std::lock_guard<std::mutex> lock(displayMutex_);
        // A stale or post-close snapshot is ignored before any state changes, so the current
        // picture and scroll position stay as they were.
        if (closed_ || page->document != pageSerial_) return;
        // Scroll resets only for a different document; a fresh snapshot of the same document keeps
        // the reader's place.
        if (!page_ || page_->document != page->document) scrollY_ = 0;
        page_ = std::move(page);
        layoutValid_ = false;
    }
    // Repainting is requested after the lock is released.
    if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

// Callers must hold displayMutex_. The layout is rebuilt only after ShowPage invalidates it or the
// client size changes; for example, resizing from 800x600 to 1024x600 rebuilds it. Without a
// window the size is 0x0.
const PageLayout* BrowserImpl::Layout(HDC dc) {
    if (!page_) return nullptr;
    RECT client = {0, 0, 0, 0};
    if (window_ != nullptr) GetClientRect(window_, &client);
    const SIZE size = {client.right, client.bottom};
    if (layoutValid_ && size.cx == layoutSize_.cx && size.cy == layoutSize_.cy) return &layout_;
    if (dc != nullptr) {
        layout_.Build(*page_, dc, size);
    } else {
        // Callers with no paint DC (scrolling, hit tests, box listing) get a screen-compatible
        // memory DC for measuring text.
        MemoryDc measuring(CreateCompatibleDC(nullptr));
        layout_.Build(*page_, measuring.get(), size);
    }
    layoutValid_ = true;
    layoutSize_ = size;
    return &layout_;
}

void BrowserImpl::Paint(HDC dc, const RECT& client) {
    std::lock_guard<std::mutex> lock(displayMutex_);
    const PageLayout* layout = Layout(dc);
    if (layout == nullptr) {
        SetDCBrushColor(dc, RGB(255, 255, 255));
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        return;
    }
    layout->Paint(dc, scrollY_);
}

void BrowserImpl::Scroll(int delta) {
    {
        std::lock_guard<std::mutex> lock(displayMutex_);
        const PageLayout* layout = Layout(nullptr);
        // This is the largest scroll offset. For example, content 2000 high in a 600 high window
        // gives 1400, and content shorter than the window gives 0.
        const int bottom = layout ? std::max(0, layout->ContentHeight() - static_cast<int>(layoutSize_.cy)) : 0;
        // Half the delta is subtracted, so a positive delta scrolls up: scrollY_ 100 with delta
        // 120 becomes 40. The result is clamped to [0, bottom].
        scrollY_ = std::max(0, std::min(bottom, scrollY_ - delta / 2));
    }
    if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

int BrowserImpl::ItemAt(POINT point) {
    const PageLayout* layout = Layout(nullptr);
    return layout ? layout->HitTest(point, scrollY_) : -1;
}

NodeSerial BrowserImpl::NodeAt(POINT point) {
    const int item = ItemAt(point);
    // Node 0 stands for "no element", which MouseUp and MouseMove treat as nothing under the
    // pointer.
    return item >= 0 ? page_->items[item].node : 0;
}

void BrowserImpl::MouseDown(POINT point) {
    std::lock_guard<std::mutex> lock(displayMutex_);
    pressedNode_ = NodeAt(point);
    // The document is remembered so that a release after a new page has arrived is not taken as a
    // click on the old one.
    pressedDocument_ = page_ ? page_->document : 0;
}

// As in a browser, a click needs the press and the release on the same element.
void BrowserImpl::MouseUp(POINT point) {
    std::lock_guard<std::mutex> lock(displayMutex_);
    const NodeSerial node = NodeAt(point);
    const NodeSerial pressed = pressedNode_;
    pressedNode_ = 0;
    // A nonzero node means a page is set, since NodeAt returns 0 without one.
    if (node == 0 || node != pressed || pressedDocument_ != page_->document) return;
    // self keeps the browser alive until the renderer thread runs the task. The document and node
    // are copied because page_ may change before then.
    CefRefPtr<BrowserImpl> self = this;
    const int document = page_->document;
    PostWork(TID_RENDERER, [self, document, node] { self->frame_->Click(document, node); });
}

// The renderer hears of the pointer only when the element under it changes.
void BrowserImpl::MouseMove(POINT point) {
    std::lock_guard<std::mutex> lock(displayMutex_);
    if (!page_) return;
    const NodeSerial node = NodeAt(point);
    const int document = page_->document;
    if (node == hoveredNode_ && document == hoveredDocument_) return;
    hoveredNode_ = node;
    hoveredDocument_ = document;
    CefRefPtr<BrowserImpl> self = this;
    PostWork(TID_RENDERER, [self, document, node] { self->frame_->Hover(document, node); });
}

bool BrowserImpl::IsClickableAt(POINT point) {
    std::lock_guard<std::mutex> lock(displayMutex_);
    const int item = ItemAt(point);
    return item >= 0 && page_->items[item].clickable;
}

std::vector<std::pair<std::string, std::pair<RECT, bool>>> BrowserImpl::PageBoxes() {
    std::lock_guard<std::mutex> lock(displayMutex_);
    std::vector<std::pair<std::string, std::pair<RECT, bool>>> boxes;
    const PageLayout* layout = Layout(nullptr);
    if (layout == nullptr) return boxes;
    for (const auto& box : layout->Boxes(scrollY_)) {
        const RenderItem& item = page_->items[box.first];
        boxes.emplace_back(CefString(item.label).ToString(), std::make_pair(box.second, item.clickable));
    }
    return boxes;
}

std::wstring BrowserImpl::DisplayedText() {
    std::lock_guard<std::mutex> lock(displayMutex_);
    // Without a page the result is just the empty first line, so readers always find a title line
    // followed by text.
    if (!page_) return L"\n";
    // The title falls back to the URL when empty.
    return (page_->title.empty() ? page_->url : page_->title) + L"\n" + page_->VisibleText();
}

}  // namespace engine

std::wstring engine_testing::DisplayedText(CefRefPtr<CefBrowser> browser) {
    // A browser not made by this engine yields an empty result rather than a failure.
    auto* impl = dynamic_cast<engine::BrowserImpl*>(browser.get());
    return impl ? impl->DisplayedText() : std::wstring();
}

std::vector<engine_testing::PageBox> engine_testing::PageBoxes(CefRefPtr<CefBrowser> browser) {
    std::vector<PageBox> boxes;
    auto* impl = dynamic_cast<engine::BrowserImpl*>(browser.get());
    if (impl == nullptr) return boxes;
    for (const auto& box : impl->PageBoxes()) boxes.push_back({box.first, box.second.first, box.second.second});
    return boxes;
}
