/*
 * Gives a page's scripts a small DOM. A script model, evaluated once per heap, builds the
 * document, node prototypes, events, timers and location out of the natives in kNatives, and names
 * nodes to them only by serial. Each native looks the serial up in the frame's DomDocument afresh,
 * so a node freed meanwhile throws a TypeError instead of being reached. Changes that may need
 * room go through Within, which retries once after a garbage collection and reclaim, and each
 * change that moves nodes ends with Settle. InstallPageScript leaves the model's entry points and
 * tables in the heap stash under "page".
 */
#include "PageScript.h"

#include <cwctype>
#include <string>
#include <vector>

#include "CanonicalUrl.h"
#include "DomDocument.h"
#include "Frame.h"
#include "ScriptContext.h"

namespace engine {
namespace {

// The script half of the page model. Nodes are named by their serial numbers between
// the two halves; a node has one wrapper object at a time (NodeWrappers.h). What the
// page model keeps for a node is kept by serial, so it outlasts a wrapper the page let
// go of, and goes with the node.
const char kPageModel[] = R"JS((function (n, KEY, global) {
    'use strict';
    var handlers = {}, listeners = {}, styles = {}, timers = {};

    function str(v) { return v === null || v === undefined ? '' : String(v); }
    function prop(o, name, get, set) {
        Object.defineProperty(o, name, { get: get, set: set, enumerable: true, configurable: true });
    }
    function serial(o) {
        var s = o !== null && typeof o === 'object' ? o[KEY] : undefined;
        if (typeof s !== 'number') throw new TypeError('the argument is not a node');
        return s;
    }
    function wrap(s) {
        if (!s) return null;
        var w = n.wrapper(s);
        if (w === undefined) {
            w = Object.create(n.kind(s) === 1 ? Element : Text);
            Object.defineProperty(w, KEY, { value: s });
            n.adopt(w, s);
        }
        return w;
    }
    function invoke(fn, self, ev) {
        try { return fn.call(self, ev); } catch (e) { n.reportError(e); }
    }

    var Node = {};
    prop(Node, 'nodeType', function () { return n.kind(serial(this)); });
    prop(Node, 'nodeName', function () { return n.tag(serial(this)); });
    prop(Node, 'parentNode', function () {
        var s = serial(this);
        return s === n.root() ? document : wrap(n.parent(s));
    });
    prop(Node, 'parentElement', function () { return wrap(n.parent(serial(this))); });
    prop(Node, 'childNodes', function () { return n.children(serial(this), false).map(wrap); });
    prop(Node, 'firstChild', function () { return wrap(n.children(serial(this), false)[0]); });
    prop(Node, 'lastChild', function () {
        var c = n.children(serial(this), false);
        return wrap(c[c.length - 1]);
    });
    prop(Node, 'textContent', function () { return n.text(serial(this)); },
         function (v) { n.setText(serial(this), str(v)); });
    Node.appendChild = function (child) { n.insert(serial(this), serial(child), 0); return child; };
    Node.insertBefore = function (child, ref) {
        n.insert(serial(this), serial(child), ref ? serial(ref) : 0);
        return child;
    };
    Node.removeChild = function (child) { n.remove(serial(this), serial(child)); return child; };
    Node.addEventListener = function (type, fn) { listen(serial(this), String(type), fn); };
    Node.removeEventListener = function (type, fn) { unlisten(serial(this), String(type), fn); };
    Duktape.fin(Node, n.drop);

    var Text = Object.create(Node);
    prop(Text, 'data', function () { return n.text(serial(this)); }, function (v) { n.setText(serial(this), str(v)); });
    prop(Text, 'nodeValue', function () { return n.text(serial(this)); }, function (v) { n.setText(serial(this), str(v)); });

    var Element = Object.create(Node);
    prop(Element, 'tagName', function () { return n.tag(serial(this)); });
    function reflect(name, attribute) {
        prop(Element, name, function () { return str(n.attr(serial(this), attribute)); },
             function (v) { n.setAttr(serial(this), attribute, str(v)); });
    }
    reflect('id', 'id');
    reflect('className', 'class');
    reflect('title', 'title');
    reflect('href', 'href');
    prop(Element, 'children', function () { return n.children(serial(this), true).map(wrap); });
    prop(Element, 'innerHTML', function () { return n.html(serial(this)); },
         function (v) { n.setHtml(serial(this), str(v)); });
    prop(Element, 'innerText', function () { return n.text(serial(this)); },
         function (v) { n.setText(serial(this), str(v)); });
    prop(Element, 'style', function () {
        var s = serial(this);
        return styles[s] || (styles[s] = makeStyle(s));
    }, function (v) { n.setCssText(serial(this), str(v)); });
    prop(Element, 'onclick', function () { return handlerOf(serial(this), 'click'); }, function (fn) {
        var s = serial(this);
        handlersOf(s).click = { code: n.attr(s, 'onclick'), fn: typeof fn === 'function' ? fn : null };
        if (typeof fn === 'function') n.listen(s);
    });
    Element.getAttribute = function (name) { return n.attr(serial(this), String(name)); };
    Element.setAttribute = function (name, value) { n.setAttr(serial(this), String(name), String(value)); };
    Element.removeAttribute = function (name) { n.removeAttr(serial(this), String(name)); };
    Element.hasAttribute = function (name) { return n.attr(serial(this), String(name)) !== null; };
    Element.click = function () { activate(serial(this)); };

    function cssName(key) {
        return key === 'cssFloat' ? 'float' : key.replace(/[A-Z]/g, function (c) { return '-' + c.toLowerCase(); });
    }
    function makeStyle(s) {
        var methods = {
            setProperty: function (name, value) { n.setStyle(s, String(name), str(value)); },
            getPropertyValue: function (name) { return n.style(s, String(name)); },
            removeProperty: function (name) {
                var old = n.style(s, String(name));
                n.setStyle(s, String(name), '');
                return old;
            }
        };
        return new Proxy({}, {
            get: function (target, key) {
                if (typeof key !== 'string') return undefined;
                if (key === 'cssText') return n.cssText(s);
                if (methods.hasOwnProperty(key)) return methods[key];
                return n.style(s, cssName(key));
            },
            set: function (target, key, value) {
                if (key === 'cssText') n.setCssText(s, str(value));
                else n.setStyle(s, cssName(String(key)), str(value));
                return true;
            }
        });
    }

    function listenersOf(key, type) {
        var byType = listeners[key] || (listeners[key] = Object.create(null));
        return byType[type] || (byType[type] = []);
    }
    function handlersOf(s) { return handlers[s] || (handlers[s] = Object.create(null)); }
    function listen(key, type, fn) {
        if (typeof fn !== 'function') return;
        var list = listenersOf(key, type);
        if (list.indexOf(fn) < 0) list.push(fn);
        if (type === 'click' && typeof key === 'number') n.listen(key);
    }
    function unlisten(key, type, fn) {
        var list = listenersOf(key, type), i = list.indexOf(fn);
        if (i >= 0) list.splice(i, 1);
    }
    // The handler of an on<type> attribute, compiled again when the attribute changes.
    function handlerOf(s, type) {
        var code = n.attr(s, 'on' + type), entry = handlers[s] && handlers[s][type];
        if (code !== null && (!entry || entry.code !== code)) {
            entry = handlersOf(s)[type] = { code: code, fn: null };
            try { entry.fn = new Function('event', code); } catch (e) { n.reportError(e); }
        }
        return entry ? entry.fn : null;
    }
    function makeEvent(type, target) {
        return {
            type: type, target: target, currentTarget: null, bubbles: true, cancelable: true,
            defaultPrevented: false, cancelBubble: false, timeStamp: Date.now(),
            preventDefault: function () { this.defaultPrevented = true; },
            stopPropagation: function () { this.cancelBubble = true; }
        };
    }
    function notify(key, self, ev) {
        var list = listenersOf(key, ev.type).slice();
        for (var i = 0; i < list.length; i++) invoke(list[i], self, ev);
    }
    // An event goes from its element up through the ancestors, then to the document and
    // the window when the element is in the document.
    function dispatch(s, type) {
        var ev = makeEvent(type, wrap(s)), last = 0;
        for (var at = s; at && !ev.cancelBubble; at = n.parent(at)) {
            var el = wrap(at), handler = handlerOf(at, type);
            last = at;
            ev.currentTarget = el;
            if (handler && invoke(handler, el, ev) === false) ev.defaultPrevented = true;
            notify(at, el, ev);
        }
        if (last !== n.root()) return ev;
        if (!ev.cancelBubble) notify('document', document, ev);
        if (!ev.cancelBubble) notify('window', global, ev);
        return ev;
    }
    function follow(href) {
        var script = /^\s*javascript:([\s\S]*)$/i.exec(href);
        if (!script) return n.navigate(href);
        var code = script[1];
        try { code = decodeURIComponent(code); } catch (e) { }
        try { (0, eval)(code); } catch (e) { n.reportError(e); }
    }
    // A click: the handlers, then, unless one prevented it, the nearest link is followed.
    function activate(s) {
        if (dispatch(s, 'click').defaultPrevented) return;
        for (var at = s; at; at = n.parent(at)) {
            var href = n.tag(at) === 'A' ? n.attr(at, 'href') : null;
            if (href !== null) return follow(href);
        }
    }
    function fireLoad() {
        notify('document', document, makeEvent('DOMContentLoaded', document));
        var ev = makeEvent('load', document);
        var onload = typeof global.onload === 'function' ? global.onload : handlerOf(n.body(), 'load');
        if (onload) invoke(onload, global, ev);
        notify('window', global, ev);
    }

    function timer(repeat) {
        return function (fn, delay) {
            var id = n.setTimer(Number(delay) || 0, repeat);
            timers[id] = { fn: fn, args: Array.prototype.slice.call(arguments, 2) };
            return id;
        };
    }
    function clearTimer(id) {
        id = Number(id);
        if (timers[id]) {
            delete timers[id];
            n.clearTimer(id);
        }
    }
    function fireTimer(id, repeat) {
        var t = timers[id];
        if (!t) return;
        if (!repeat) delete timers[id];
        if (typeof t.fn === 'function') t.fn.apply(global, t.args);
        else (0, eval)(String(t.fn));
    }
    global.setTimeout = timer(false);
    global.setInterval = timer(true);
    global.clearTimeout = function (id) { clearTimer(id); };
    global.clearInterval = function (id) { clearTimer(id); };

    var location = {
        assign: function (url) { n.navigate(str(url)); },
        replace: function (url) { n.navigate(str(url)); },
        reload: function () { n.reload(); },
        toString: function () { return n.url(); }
    };
    prop(location, 'href', function () { return n.url(); }, function (v) { n.navigate(str(v)); });
    Object.defineProperty(global, 'location', {
        get: function () { return location; }, set: function (v) { n.navigate(str(v)); }, enumerable: true
    });

    var document = {
        nodeType: 9,
        getElementById: function (id) { return wrap(n.byId(str(id))); },
        createElement: function (tag) { return wrap(n.create(str(tag))); },
        createTextNode: function (text) { return wrap(n.createText(str(text))); },
        addEventListener: function (type, fn) { listen('document', String(type), fn); },
        removeEventListener: function (type, fn) { unlisten('document', String(type), fn); }
    };
    prop(document, 'documentElement', function () { return wrap(n.root()); });
    prop(document, 'head', function () { return wrap(n.head()); });
    prop(document, 'body', function () { return wrap(n.body()); });
    prop(document, 'title', function () { return n.title(); }, function (v) { n.setTitle(str(v)); });
    prop(document, 'location', function () { return location; }, function (v) { n.navigate(str(v)); });
    Object.defineProperty(global, 'document', { value: document, enumerable: true });
    global.addEventListener = function (type, fn) { listen('window', String(type), fn); };
    global.removeEventListener = function (type, fn) { unlisten('window', String(type), fn); };

    return { fireTimer: fireTimer, activate: activate, fireLoad: fireLoad, tables: [handlers, listeners, styles] };
}))JS";

ScriptContext& Context(duk_context* heap) { return *ScriptContext::FromHeap(heap); }

DomDocument& Doc(duk_context* heap) {
    DomDocument* doc = Context(heap).Document();
    // duk_error throws into the script and does not return, so the reference below is only ever
    // made to a live document.
    if (doc == nullptr) (void)duk_error(heap, DUK_ERR_ERROR, "the page's document is gone");
    return *doc;
}

// The node named at idx. Native code holds it only while it calls nothing of the heap:
// the heap may run finalizers, or a page's accessors, whenever it is used.
DomNode* NodeAt(duk_context* heap, duk_idx_t idx) {
    // A value that is not a positive integral number gives serial 0, and a freed node's serial no
    // longer resolves; both cases throw a TypeError into the page.
    DomNode* node = Doc(heap).Node(NodeWrappers::SerialAt(heap, idx));
    if (node == nullptr) (void)duk_type_error(heap, "not a node of this document");
    return node;
}

DomNode* ElementAt(duk_context* heap, duk_idx_t idx) {
    DomNode* node = NodeAt(heap, idx);
    // Used where only elements qualify (attributes, style, innerHTML), so text nodes are refused
    // there.
    if (!node->IsElement()) (void)duk_type_error(heap, "not an element");
    return node;
}

std::wstring WideAt(duk_context* heap, duk_idx_t idx) {
    duk_size_t len = 0;
    // The safe coercion turns any value into a string and catches an error that a page's toString
    // throws; the UTF-8 bytes are then widened.
    const char* text = duk_safe_to_lstring(heap, idx, &len);
    return CefString(std::string(text, len)).ToWString();
}

void PushWide(duk_context* heap, const std::wstring& text) {
    const std::string utf8 = CefString(text).ToString();
    // Pushed with its length, so a NUL inside the text is kept.
    duk_push_lstring(heap, utf8.data(), utf8.size());
}

duk_ret_t PushNode(duk_context* heap, const DomNode* node) {
    // A missing node goes to the script as 0, which the model's wrap turns into null.
    NodeWrappers::PushSerial(heap, node != nullptr ? node->serial() : 0);
    return 1;
}

// Makes a change, and when the document has no room for it, makes it once more after
// freeing what the page let go of; past that the page gets the refusal as a RangeError.
// A change is made whole or not at all. Freeing may take any node that no wrapper holds,
// so change finds its nodes afresh each time.
template <class Change>
void Within(duk_context* heap, Change change) {
    // For example, SetAttribute on a full document: the first change fails, Reclaim(true) collects
    // garbage and frees the nodes nothing holds, and the change is tried again; only a second
    // failure reaches the page as a RangeError.
    ScriptContext& context = Context(heap);
    if (!change()) {
        context.Reclaim(true);
        // The refusal is passed as an argument to "%s", so its text is never read as a format.
        if (!change()) (void)duk_error(heap, DUK_ERR_RANGE_ERROR, "%s", Doc(heap).Refusal());
    }
    // Settle runs after every successful change, since a change may have moved nodes into or out
    // of the document.
    context.Wrappers().Settle(heap, Doc(heap));
}

// Names of elements and attributes as the DOM accepts them from a script.
bool IsValidName(const std::wstring& name) {
    // "data-x", "svg:rect" and "h1" pass; an empty name, "1a" or "a b" do not.
    if (name.empty() || !std::iswalpha(name[0])) return false;
    for (wchar_t c : name) {
        if (!std::iswalnum(c) && c != L'-' && c != L'_' && c != L':' && c != L'.') return false;
    }
    return true;
}

// Magic: 0 the root element, 1 head, 2 body.
duk_ret_t Landmark(duk_context* heap) {
    DomDocument& doc = Doc(heap);
    const int which = duk_get_current_magic(heap);
    // A landmark that the document lacks pushes 0, so the script reads null.
    return PushNode(heap, which == 0 ? doc.root() : which == 1 ? doc.head() : doc.body());
}

// Magic: 0 an element of the tag, 1 a text node.
duk_ret_t Create(duk_context* heap) {
    DomDocument& doc = Doc(heap);
    const std::wstring argument = WideAt(heap, 0);
    // Only tag names are checked: createElement("<p>") throws InvalidCharacterError, while
    // createTextNode takes any text.
    const bool element = duk_get_current_magic(heap) == 0;
    if (element && !IsValidName(argument)) (void)duk_error(heap, DUK_ERR_ERROR, "InvalidCharacterError: not a valid tag name");
    DomNode* node = nullptr;
    // node is set inside the lambda, so the node pushed is the one that the last attempt made.
    Within(heap, [&] { return (node = element ? doc.CreateElement(argument) : doc.CreateText(argument)) != nullptr; });
    return PushNode(heap, node);
}

duk_ret_t Wrapper(duk_context* heap) {
    // undefined tells the model's wrap to make a wrapper and adopt it.
    if (!Context(heap).Wrappers().Push(heap, NodeWrappers::SerialAt(heap, 0))) duk_push_undefined(heap);
    return 1;
}

duk_ret_t Adopt(duk_context* heap) {
    // The model calls this with the new object at 0 and the serial at 1, right after defining KEY
    // on the object.
    Context(heap).Wrappers().Adopt(heap, 0, Doc(heap), NodeAt(heap, 1));
    return 0;
}

// The finalizer of wrappers.
duk_ret_t Drop(duk_context* heap) {
    ScriptContext& context = Context(heap);
    // Duktape calls the finalizer set on the Node prototype with the finalized object first;
    // Document() is passed as a pointer, which NodeWrappers::Drop accepts as null.
    if (duk_is_object(heap, 0)) context.Wrappers().Drop(heap, 0, context.Document());
    return 0;
}

duk_ret_t Kind(duk_context* heap) {
    // These are the DOM nodeType values, 1 for an element and 3 for text; the model's wrap gives 1
    // the Element prototype and anything else Text.
    duk_push_int(heap, NodeAt(heap, 0)->IsElement() ? 1 : 3);
    return 1;
}

duk_ret_t Tag(duk_context* heap) {
    const DomNode* node = NodeAt(heap, 0);
    // Element names come out upper-cased, as DOM tagName does: "a" becomes "A", which is what the
    // model's activate compares against when it looks for a link.
    std::wstring name = node->IsElement() ? node->tag() : L"#text";
    if (node->IsElement()) {
        for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
    }
    PushWide(heap, name);
    return 1;
}

duk_ret_t Parent(duk_context* heap) { return PushNode(heap, NodeAt(heap, 0)->parent()); }

duk_ret_t Children(duk_context* heap) {
    // True for the model's children property; false for childNodes, firstChild and lastChild.
    const bool elementsOnly = duk_get_boolean(heap, 1) != 0;
    std::vector<NodeSerial> children;
    // Serials are gathered before anything is pushed, since a push may run finalizers and no node
    // pointer may be held across heap calls.
    for (const DomNode* c = NodeAt(heap, 0)->firstChild(); c != nullptr; c = c->nextSibling()) {
        if (!elementsOnly || c->IsElement()) children.push_back(c->serial());
    }
    // Defined rather than assigned, so no setter a page puts on Array.prototype runs here.
    duk_push_array(heap);
    for (size_t i = 0; i < children.size(); ++i) {
        duk_push_uint(heap, static_cast<duk_uint_t>(i));
        NodeWrappers::PushSerial(heap, children[i]);
        // Each index is defined as writable, enumerable and configurable and holds the child's
        // serial, which the model maps through wrap.
        duk_def_prop(heap, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WEC);
    }
    return 1;
}

duk_ret_t Insert(duk_context* heap) {
    DomNode* parent = NodeAt(heap, 0);
    DomNode* child = NodeAt(heap, 1);
    // A ref serial of 0 means append, which is what appendChild and insertBefore(child, null)
    // send.
    DomNode* ref = NodeWrappers::SerialAt(heap, 2) != 0 ? NodeAt(heap, 2) : nullptr;
    // The parent must be an element, and the child must not contain the parent, or the insert
    // would turn the tree into a cycle.
    if (!parent->IsElement() || child->Contains(parent)) {
        (void)duk_error(heap, DUK_ERR_ERROR, "HierarchyRequestError: the new child is an ancestor of the parent");
    }
    // insertBefore needs ref to be a child of this parent, or else it throws NotFoundError.
    if (ref != nullptr && ref->parent() != parent) {
        (void)duk_error(heap, DUK_ERR_ERROR, "NotFoundError: the reference node is not a child of this node");
    }
    Doc(heap).Insert(parent, child, ref);
    // Settle follows the move, so the heap keeps the wrappers of nodes now in the document and
    // stops keeping the wrappers of nodes that left it.
    Context(heap).Wrappers().Settle(heap, Doc(heap));
    return 0;
}

duk_ret_t Remove(duk_context* heap) {
    DomNode* parent = NodeAt(heap, 0);
    DomNode* child = NodeAt(heap, 1);
    // Only the node's own parent may remove it.
    if (child->parent() != parent) (void)duk_error(heap, DUK_ERR_ERROR, "NotFoundError: the node is not a child of this node");
    Doc(heap).Remove(child);
    Context(heap).Wrappers().Settle(heap, Doc(heap));
    return 0;
}

duk_ret_t GetAttribute(duk_context* heap) {
    // Names are lower-cased, so getAttribute("ID") reads id; a text node has no attributes and
    // yields null, which the model's hasAttribute relies on.
    const std::wstring name = ToLower(WideAt(heap, 1));
    const DomNode* node = NodeAt(heap, 0);
    const std::wstring* value = node->IsElement() ? node->Attribute(name) : nullptr;
    if (value != nullptr) PushWide(heap, *value);
    else duk_push_null(heap);
    return 1;
}

duk_ret_t SetAttribute(duk_context* heap) {
    // Lower-cased before the check: setAttribute("Data-X", "1") stores data-x.
    const std::wstring name = ToLower(WideAt(heap, 1));
    if (!IsValidName(name)) (void)duk_error(heap, DUK_ERR_ERROR, "InvalidCharacterError: not a valid attribute name");
    // The value is read once, outside the change, so a retry does not coerce it again.
    const std::wstring value = WideAt(heap, 2);
    Within(heap, [&] { return Doc(heap).SetAttribute(ElementAt(heap, 0), name, value); });
    return 0;
}

duk_ret_t RemoveAttribute(duk_context* heap) {
    Doc(heap).RemoveAttribute(ElementAt(heap, 0), WideAt(heap, 1));
    return 0;
}

duk_ret_t GetText(duk_context* heap) {
    PushWide(heap, DomDocument::TextContent(NodeAt(heap, 0)));
    return 1;
}

duk_ret_t SetText(duk_context* heap) {
    const std::wstring text = WideAt(heap, 1);
    Within(heap, [&] { return Doc(heap).SetTextContent(NodeAt(heap, 0), text); });
    return 0;
}

duk_ret_t GetHtml(duk_context* heap) {
    PushWide(heap, DomDocument::InnerHtml(ElementAt(heap, 0)));
    return 1;
}

duk_ret_t SetHtml(duk_context* heap) {
    const std::wstring html = WideAt(heap, 1);
    Within(heap, [&] { return Doc(heap).SetInnerHtml(ElementAt(heap, 0), html); });
    return 0;
}

// An id that nothing carries pushes 0, so getElementById gives null.
duk_ret_t ById(duk_context* heap) { return PushNode(heap, Doc(heap).ElementById(WideAt(heap, 0))); }

duk_ret_t GetTitle(duk_context* heap) {
    PushWide(heap, Doc(heap).Title());
    return 1;
}

duk_ret_t SetTitle(duk_context* heap) {
    const std::wstring title = WideAt(heap, 0);
    Within(heap, [&] { return Doc(heap).SetTitle(title); });
    return 0;
}

duk_ret_t GetStyle(duk_context* heap) {
    // The model converts camelCase before this point, so style.backgroundColor asks for
    // "background-color" and cssFloat asks for "float"; the name is also trimmed and lower-cased
    // here.
    const std::wstring name = ToLower(Trim(WideAt(heap, 1)));
    PushWide(heap, DeclarationValue(ElementAt(heap, 0)->style(), name));
    return 1;
}

duk_ret_t SetStyle(duk_context* heap) {
    // The element's declarations are copied and edited, then committed whole by SetStyle; the
    // element is looked up again inside the change.
    CssDeclarations style = ElementAt(heap, 0)->style();
    SetDeclaration(style, ToLower(Trim(WideAt(heap, 1))), WideAt(heap, 2));
    Within(heap, [&] { return Doc(heap).SetStyle(ElementAt(heap, 0), style); });
    return 0;
}

duk_ret_t GetCssText(duk_context* heap) {
    PushWide(heap, SerializeDeclarations(ElementAt(heap, 0)->style()));
    return 1;
}

duk_ret_t SetCssText(duk_context* heap) {
    // Parsed once, outside the change, so a retry commits the same declarations.
    const CssDeclarations style = ParseDeclarations(WideAt(heap, 1));
    Within(heap, [&] { return Doc(heap).SetStyle(ElementAt(heap, 0), style); });
    return 0;
}

duk_ret_t Listen(duk_context* heap) {
    // The model calls this when a function becomes an element's onclick or when a click listener
    // is added to a node.
    Doc(heap).SetListensToClick(ElementAt(heap, 0));
    return 0;
}

FrameImpl& FrameOf(duk_context* heap) {
    FrameImpl* frame = Context(heap).Frame();
    // A context whose frame has gone throws here instead of reaching the frame.
    if (frame == nullptr) (void)duk_error(heap, DUK_ERR_ERROR, "the page's frame is gone");
    return *frame;
}

duk_ret_t GetUrl(duk_context* heap) {
    // Scripts run on the renderer thread, where GetURL gives the address of the document the
    // renderer holds; location.href and location.toString both read it.
    PushWide(heap, FrameOf(heap).GetURL().ToWString());
    return 1;
}

duk_ret_t Navigate(duk_context* heap) {
    // The address is bounded by AddressAt before the frame resolves it against its own.
    FrameOf(heap).NavigateFromPage(AddressAt(heap, 0));
    return 0;
}

duk_ret_t Reload(duk_context* heap) {
    FrameOf(heap).ReloadFromPage();
    return 0;
}

duk_ret_t SetTimer(duk_context* heap) {
    // The delay is passed as a number and repeat as a flag; the returned id keys the model's
    // timers table, whose entry fireTimer later runs.
    duk_push_int(heap, Context(heap).AddTimer(duk_get_number(heap, 0), duk_get_boolean(heap, 1) != 0));
    return 1;
}

duk_ret_t ClearTimer(duk_context* heap) {
    // The model has already deleted its own entry for the id; this clears the engine's timer.
    Context(heap).RemoveTimer(duk_get_int(heap, 0));
    return 0;
}

// An error a page handler threw: logged as uncaught, as the browser's console shows it.
duk_ret_t ReportError(duk_context* heap) {
    // The thrown value is copied to the stack top for LogScriptError, along with the page's
    // address.
    duk_dup(heap, 0);
    ScriptContext::LogScriptError(heap, FrameOf(heap).GetURL().ToString());
    return 0;
}

// One native of the model's n object: its property name, its C function, its fixed argument count
// and the magic it reads.
struct Native {
    const char* name;
    duk_c_function function;
    duk_idx_t arguments;
    int magic;
};

// With these fixed counts, Duktape pads missing arguments with undefined and drops extra ones;
// drop takes two because a finalizer also receives a heap-destruction flag.
const Native kNatives[] = {
    {"root", Landmark, 0, 0},       {"head", Landmark, 0, 1},          {"body", Landmark, 0, 2},
    {"create", Create, 1, 0},       {"createText", Create, 1, 1},      {"kind", Kind, 1, 0},
    {"tag", Tag, 1, 0},             {"parent", Parent, 1, 0},          {"children", Children, 2, 0},
    {"insert", Insert, 3, 0},       {"remove", Remove, 2, 0},          {"attr", GetAttribute, 2, 0},
    {"setAttr", SetAttribute, 3, 0}, {"removeAttr", RemoveAttribute, 2, 0}, {"text", GetText, 1, 0},
    {"setText", SetText, 2, 0},     {"html", GetHtml, 1, 0},           {"setHtml", SetHtml, 2, 0},
    {"byId", ById, 1, 0},           {"title", GetTitle, 0, 0},         {"setTitle", SetTitle, 1, 0},
    {"style", GetStyle, 2, 0},      {"setStyle", SetStyle, 3, 0},      {"cssText", GetCssText, 1, 0},
    {"setCssText", SetCssText, 2, 0}, {"listen", Listen, 1, 0},       {"url", GetUrl, 0, 0},
    {"navigate", Navigate, 1, 0},   {"reload", Reload, 0, 0},          {"setTimer", SetTimer, 2, 0},
    {"clearTimer", ClearTimer, 1, 0}, {"reportError", ReportError, 1, 0}, {"wrapper", Wrapper, 1, 0},
    {"adopt", Adopt, 2, 0},         {"drop", Drop, 2, 0},
};

}  // namespace

std::string AddressAt(duk_context* heap, duk_idx_t idx) {
    duk_size_t length = 0;
    const char* text = duk_safe_to_lstring(heap, idx, &length);
    // The copy stops one character past kMaxAddressChars, so an address over the bound stays over
    // it without the rest being copied.
    return std::string(text, length > kMaxAddressChars ? kMaxAddressChars + 1 : length);
}

void InstallPageScript(duk_context* heap) {
    // The model is a parenthesized function expression, so the eval leaves the function itself on
    // the stack.
    duk_eval_string(heap, kPageModel);
    duk_push_object(heap);
    for (const Native& native : kNatives) {
        duk_push_c_function(heap, native.function, native.arguments);
        duk_set_magic(heap, -1, native.magic);
        duk_put_prop_string(heap, -2, native.name);
    }
    duk_push_string(heap, NodeWrappers::Key());
    duk_push_global_object(heap);
    // Calls the model with n, KEY and the global object; the returned object replaces all four
    // values on the stack.
    duk_call(heap, 3);
    duk_push_heap_stash(heap);
    duk_dup(heap, -2);
    // The stash keeps the model's entry points as "page"; the pop then removes the stash and the
    // result.
    duk_put_prop_string(heap, -2, "page");
    duk_pop_2(heap);
}

}  // namespace engine
