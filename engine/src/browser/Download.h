// Responses that arrive as attachments: the download handler hears of them once their head
// is in, their body goes on arriving in a temporary file, and the file is moved where the
// handler's Continue (or the user, in the Save-As dialog) says once it is whole.
#pragma once

#include <memory>
#include <string>

#include "DownloadFile.h"
#include "Fetcher.h"
#include "include/cef_base.h"

namespace engine {

class BrowserImpl;

// UI thread: a download of url, whose body goes on arriving in file through job.
void StartDownload(CefRefPtr<BrowserImpl> browser, const std::string& url, const std::string& disposition,
                   const FetchResult& head, std::shared_ptr<DownloadFile> file, std::shared_ptr<FetchJob> job);
// UI thread: the fetch that fills file has ended with error (0: the body is whole).
void EndDownloadBody(const std::shared_ptr<BodySink>& file, int error);

}  // namespace engine
