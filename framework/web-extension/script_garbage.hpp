#pragma once
// The engine collects script garbage when the pages allocate more, and a
// page left alone does not: what a page's start or a long call left behind
// (a document's text in its several passing forms, the objects built to show
// it) would stay for as long as the user reads. So once the pages have made
// no call for a moment after either, they are collected once.
#include <webkit2/webkit-web-extension.h>

namespace fw::webext {

// A page has loaded, or a call has moved a document: collect once quiet.
void collect_when_quiet(WebKitWebPage* page);

// A call went out: a collection waiting waits on.
void note_call();

}  // namespace fw::webext
