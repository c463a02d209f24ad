/*
 * Carries one browser's frame across two threads. Frame API calls post navigations to the UI
 * thread and scripts to the renderer thread, which keeps the document, its script context, its
 * style sheets and its images. A load reaches the renderer as Retire, then LoadDocument, which
 * builds the document only if no later Retire came between them. Image arrivals, clicks and hovers
 * name a document serial and are dropped when it no longer matches. Publish posts each new picture
 * to the UI thread. browser_ and url_ are shared under mutex_; the rest belongs to the renderer
 * thread.
 */
#include "Frame.h"

#include <windows.h>

#include <atomic>

#include "Browser.h"
#include "Closure.h"
#include "EngineContext.h"
#include "EngineLog.h"
#include "EngineTrace.h"
#include "HtmlParser.h"
#include "LocalResource.h"
#include "ScriptContext.h"
#include "Url.h"

namespace engine {
namespace {

// Starts at 1, and each frame takes the next value; the atomic increment keeps two frames built at
// once from sharing one.
std::atomic<int64_t> g_nextFrameId{1};

std::string OneLine(const std::string& text) {
    std::string out;
    // Each CR or LF becomes a backslash and a letter, so a script traced by ExecuteJavaScript
    // stays on one log line.
    for (char c : text) out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    return out;
}

// Script elements of another type (templates, data) hold no code to run.
bool IsScriptType(const std::wstring* type) {
    // No type, or one of only blanks, counts as script; otherwise the lowercased type must contain
    // one of the two names, so "text/JavaScript" runs and "text/template" does not.
    if (type == nullptr || Trim(*type).empty()) return true;
    const std::wstring lower = ToLower(*type);
    return lower.find(L"javascript") != std::wstring::npos || lower.find(L"ecmascript") != std::wstring::npos;
}

}  // namespace

FrameImpl::FrameImpl(BrowserImpl* browser) : browser_(browser), identifier_(g_nextFrameId++) {}

bool FrameImpl::IsValid() {
    std::lock_guard<std::mutex> lock(mutex_);
    return browser_ != nullptr;
}

CefString FrameImpl::GetURL() {
    // documentUrl_ is only written on the renderer thread, so it needs no lock there; url_ is
    // written by SetUrl and is read under the lock.
    if (CefCurrentlyOn(TID_RENDERER)) return documentUrl_;
    std::lock_guard<std::mutex> lock(mutex_);
    return url_;
}

void FrameImpl::SetUrl(const std::wstring& url) {
    std::lock_guard<std::mutex> lock(mutex_);
    url_ = url;
}

CefRefPtr<CefBrowser> FrameImpl::GetBrowser() {
    std::lock_guard<std::mutex> lock(mutex_);
    return browser_;
}

void FrameImpl::Detach() {
    std::lock_guard<std::mutex> lock(mutex_);
    browser_ = nullptr;
}

void FrameImpl::Unsupported(const char* what) {
    EngineLog::Write(LOGSEVERITY_WARNING, std::string("frame command '") + what + "' is not supported by this engine");
}

void FrameImpl::Copy() {
    EngineLog::Write(LOGSEVERITY_WARNING, "copy: this engine has no text selection; nothing was copied");
}

void FrameImpl::Paste() {
    EngineLog::Write(LOGSEVERITY_WARNING, "paste: this engine has no editable fields; nothing was pasted");
}

void FrameImpl::LoadURL(const CefString& url) {
    CefRefPtr<CefBrowser> owner = GetBrowser();
    const NavEntry entry = EntryFor(url);
    // The browser is taken once, under the lock; a detached frame still traces the request, with
    // id 0, and posts nothing.
    Trace("LoadURL id=" + std::to_string(owner ? owner->GetIdentifier() : 0) +
          " url=" + CefString(entry.url).ToString());
    if (!owner) return;
    CefRefPtr<BrowserImpl> browser = static_cast<BrowserImpl*>(owner.get());
    // The lambda holds a reference to the browser, so the browser stays alive until the UI thread
    // runs the navigation.
    PostWork(TID_UI, [browser, entry] { browser->Navigate(entry, true); });
}

void FrameImpl::LoadString(const CefString& string_val, const CefString& url) {
    CefRefPtr<CefBrowser> owner = GetBrowser();
    const std::string file = CopyPageBesideTrace(string_val.ToString());
    NavEntry entry = EntryFor(url);
    Trace("LoadString id=" + std::to_string(owner ? owner->GetIdentifier() : 0) +
          " url=" + CefString(entry.url).ToString() + " length=" + std::to_string(string_val.length()) +
          (file.empty() ? "" : " file=" + file));
    if (!owner) return;
    CefRefPtr<BrowserImpl> browser = static_cast<BrowserImpl*>(owner.get());
    // Text at an address past the bound goes with the address: the load fails as invalid.
    const bool pastTheBound = entry.unreadable && entry.url.empty() && !url.empty();
    // When the address is past the bound, the entry carries no content: the navigation goes by its
    // address alone and is not marked as coming from LoadString.
    entry.hasContent = !pastTheBound;
    if (entry.hasContent) entry.content = string_val.ToWString();
    entry.fromLoadString = entry.hasContent;
    PostWork(TID_UI, [browser, entry] { browser->Navigate(entry, true); });
}

void FrameImpl::ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) {
    Trace("ExecuteJavaScript url=" + script_url.ToString() + " line=" + std::to_string(start_line) +
          " code=" + OneLine(code.ToString()));
    // The frame is held by reference count, and the code and address are copied into owned
    // strings, because the posted task runs after this call has returned.
    CefRefPtr<FrameImpl> self = this;
    const std::wstring text = code.ToWString();
    const std::string url = script_url.ToString();
    // When the renderer thread cannot take the task, the script is dropped and only logged.
    if (!PostWork(TID_RENDERER, [self, text, url, start_line] { self->RunScript(text, url, start_line); })) {
        EngineLog::Write(LOGSEVERITY_ERROR, "ExecuteJavaScript: the renderer thread does not run");
    }
}

CefRefPtr<CefV8Context> FrameImpl::GetV8Context() {
    if (!CefCurrentlyOn(TID_RENDERER)) {
        EngineLog::Write(LOGSEVERITY_ERROR, "GetV8Context called off the renderer thread");
        return nullptr;
    }
    return context_.get();
}

void FrameImpl::ReleaseContext() {
    // The render process handler hears of the release while the context is still valid; only after
    // that is the context invalidated and let go.
    if (context_) {
        CefRefPtr<CefApp> app = EngineContext::Get().App();
        CefRefPtr<CefRenderProcessHandler> handler = app ? app->GetRenderProcessHandler() : nullptr;
        CefRefPtr<CefBrowser> browser = GetBrowser();
        if (handler && browser) handler->OnContextReleased(browser, this, context_.get());
        static_cast<ScriptContext*>(context_.get())->Invalidate();
        context_ = nullptr;
    }
    // Runs with or without a context; resetting images_ destroys the PageImages, which cancels its
    // running fetches.
    document_.reset();
    sheets_.clear();
    images_.reset();
}

CefRefPtr<ScriptContext> FrameImpl::CreateContext(CefRefPtr<CefBrowser> browser) {
    CefRefPtr<ScriptContext> context = ScriptContext::Create(browser, this);
    // Stored before the null check, so a failed creation leaves context_ empty as well; the
    // handler's OnContextCreated runs inside the context, between Enter and Exit.
    context_ = context.get();
    if (!context) return nullptr;
    CefRefPtr<CefApp> app = EngineContext::Get().App();
    CefRefPtr<CefRenderProcessHandler> handler = app ? app->GetRenderProcessHandler() : nullptr;
    if (handler) {
        context->Enter();
        handler->OnContextCreated(browser, this, context.get());
        context->Exit();
    }
    return context;
}

void FrameImpl::Retire(const std::wstring& url, int serial) {
    // The old context goes first so its timers stop; retiredFor_ then names the only load that
    // LoadDocument will accept.
    ReleaseContext();
    documentUrl_ = url;
    retiredFor_ = serial;
}

void FrameImpl::LoadDocument(const std::wstring& html, int serial) {
    // A stale load is dropped: after Retire(u, 5) and then Retire(v, 6), LoadDocument(html, 5)
    // finds 5 != 6 and returns.
    if (serial != retiredFor_) return;
    CefRefPtr<CefBrowser> browser = GetBrowser();
    if (!browser) return;
    const std::string url = CefString(documentUrl_).ToString();
    // The document carries the load serial, which ImageArrived, Click and Hover later compare
    // against.
    document_ = std::make_shared<DomDocument>(serial);
    images_ = std::make_unique<PageImages>(url);
    CefRefPtr<ScriptContext> context = CreateContext(browser);
    int external = 0;
    // Inline scripts run as the parser reaches them, with their line for error reports; external
    // ones are only counted, and other script types are skipped.
    ParseDocument(html, *document_, [&](DomNode* script, int line) {
        if (!IsScriptType(script->Attribute(L"type"))) return;
        if (script->Attribute(L"src") != nullptr) ++external;
        else if (context) context->Run(DomDocument::TextContent(script), url, line);
    });
    if (external > 0) {
        EngineLog::Write(LOGSEVERITY_WARNING, std::to_string(external) + " external script(s) of " + url + " were not loaded");
    }
    if (context) context->FireLoad();
    ShowChanges();
}

void FrameImpl::ShowChanges() {
    if (!document_ || !document_->TakeChanged()) return;
    Publish();
}

void FrameImpl::Publish() {
    CefRefPtr<CefBrowser> owner = GetBrowser();
    if (!owner) return;
    CefRefPtr<BrowserImpl> browser = static_cast<BrowserImpl*>(owner.get());
    const PageImages::Fetched fetched = ImageFetched();
    PageImages* images = images_.get();
    // Each image address is resolved through images_, which starts a fetch on the first ask; the
    // snapshot is shared and const, so the UI thread can read it while the renderer goes on.
    std::shared_ptr<const PageSnapshot> page =
        BuildSnapshot(*document_, CollectStyleSheets(*document_, sheets_), GetURL().ToWString(),
                      [images, &fetched](const std::string& url) { return images->Get(url, fetched); });
    PostWork(TID_UI, [browser, page] { browser->ShowPage(page); });
}

PageImages::Fetched FrameImpl::ImageFetched() {
    CefRefPtr<FrameImpl> self = this;
    // The serial captured here lets ImageArrived drop an image that arrives after its document was
    // replaced.
    const int serial = document_->serial();
    // A fetched image comes back to this thread, for the document it was asked for.
    return [self, serial](const std::string& url, std::shared_ptr<const DecodedImage> image) {
        // The callback runs on a fetch worker; the image is handed back to the renderer thread,
        // where the document lives.
        PostWork(TID_RENDERER, [self, serial, url, image] { self->ImageArrived(serial, url, image); });
    };
}

void FrameImpl::ImageArrived(int document, const std::string& url, std::shared_ptr<const DecodedImage> image) {
    if (!document_ || document_->serial() != document) return;
    const bool shown = image != nullptr;
    // Stores the result and lets PageImages start the fetches it had queued, each with a new
    // callback.
    images_->Put(url, std::move(image), ImageFetched());
    if (!shown) return;  // the page looks as it did
    document_->TakeChanged();  // the picture below holds any other change as well
    Publish();
}

void FrameImpl::Click(int document, NodeSerial node) {
    // A click meant for a page that has been replaced meanwhile, or for a node the page
    // has freed meanwhile, is dropped.
    if (!document_ || document_->serial() != document || !document_->Node(node) || !context_) return;
    static_cast<ScriptContext*>(context_.get())->Click(node);
}

void FrameImpl::Hover(int document, NodeSerial node) {
    if (!document_ || document_->serial() != document) return;
    document_->SetHovered(document_->Node(node));
    // Only a page whose rules name :hover looks different.
    for (const auto& sheet : sheets_) {
        // The hover state is set either way, but a new picture is published only when some sheet
        // uses :hover, and one publish covers all of them.
        if (!sheet.second->UsesHover()) continue;
        document_->TakeChanged();  // the picture below holds any other change as well
        Publish();
        return;
    }
}

void FrameImpl::NavigateFromPage(const std::string& url) {
    CefRefPtr<CefBrowser> owner = GetBrowser();
    if (!owner) return;
    const std::string current = GetURL().ToString();
    const NavEntry entry = EntryFor(url, current);
    const std::string target = CefString(entry.url).ToString();
    if (RefusesLocalResource(current, target)) return;  // the page stays
    // Only the fragment changes: the page stays and its address changes at once.
    if (!entry.unreadable && target.find('#') != std::string::npos &&
        WithoutFragment(target) == WithoutFragment(current)) {
        // Both addresses change without a navigation: from page p#x, a target of p#y only updates
        // documentUrl_ and url_.
        documentUrl_ = entry.url;
        SetUrl(documentUrl_);
        return;
    }
    CefRefPtr<BrowserImpl> browser = static_cast<BrowserImpl*>(owner.get());
    PostWork(TID_UI, [browser, entry] { browser->Navigate(entry, true); });
}

void FrameImpl::ReloadFromPage() {
    CefRefPtr<CefBrowser> owner = GetBrowser();
    if (owner) owner->Reload();
}

void FrameImpl::RunScript(const std::wstring& code, const std::string& url, int line) {
    // There is no context before the first LoadDocument or after ReleaseContext, and an
    // invalidated one no longer counts.
    if (!context_ || !context_->IsValid()) {
        EngineLog::Write(LOGSEVERITY_WARNING, "a script for " + url + " was dropped: the frame has no document yet");
        return;
    }
    static_cast<ScriptContext*>(context_.get())->Run(code, url, line);
}

}  // namespace engine
