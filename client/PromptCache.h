// The prompt files of one run in the cache folder, kept within a total size: the least
// recently played go first when a new download needs room, never one that a prompt is
// fetching or playing. Prompts run on threads of their own, so every call may come from
// any thread.
#pragma once

#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

// The hash a prompt's file is named by: FNV-1 over every (length / 10 + 1)-th byte.
unsigned int HashString(const std::string& text);

class PromptCache {
    struct Entry;

public:
    // A file of the cache that stays while the hold lives: a kept file being played, or a
    // download in progress, which is deleted at the end of its hold unless it was kept.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept { *this = std::move(other); }
        Hold& operator=(Hold&& other) noexcept;
        ~Hold() { Release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        explicit operator bool() const { return cache_ != nullptr; }
        const std::string& File() const { return file_; }

    private:
        friend class PromptCache;
        void Release();

        PromptCache* cache_ = nullptr;
        unsigned generation_ = 0;
        Entry* kept_ = nullptr;  // null for a download
        std::string file_;
    };

    // bound: the most bytes the folder holds, each file counted in whole clusters of 4 KiB;
    // largestFile: the most a download may write.
    PromptCache(long long bound, long long largestFile) : bound_(bound), largestFile_(largestFile) {}

    // Each kept file keeps its address in memory: held to the least a file is counted (a
    // cluster), the addresses take no more memory than the files take of the bound. Real
    // prompts' addresses are far shorter; a longer one is fetched at every play.
    static const size_t kLongestKeptUrl = 4096;

    // Forgets every file, from the start of a run whose folder (ending in a backslash) its
    // owner has emptied.
    void Reset(const std::string& folder);

    // The file kept for url, held and now the most recently used; an empty hold when none.
    Hold Find(const std::string& url);
    // Room for a download of url: the least recently used files that are not held are
    // deleted until largestFile more bytes fit, and while held files leave too little room
    // the call waits for a hold to end. The hold names a new file for the download.
    Hold Reserve(const std::string& url);
    // Keeps a complete download as the file of url; the hold then holds the kept file.
    // False when url is kept already, longer than kLongestKeptUrl or its file name is
    // taken: the download stays as it was, to be played and deleted.
    bool Keep(const std::string& url, Hold& download);
    // The name the first URL of url's hash is kept under.
    std::string FirstFileOf(const std::string& url) const;

private:
    struct Entry {
        std::string url;
        std::string file;
        long long bytes;
        int holds;
    };

    std::string NameFor(unsigned hash, unsigned index) const;
    bool DropOne();
    void Release(Hold& hold);

    const long long bound_;
    const long long largestFile_;
    mutable std::mutex lock_;
    std::condition_variable released_;
    std::string folder_;
    unsigned generation_ = 0;
    std::list<Entry> kept_;  // least recently used first
    // The kept files by address, viewing the entries' own strings.
    std::map<std::string_view, std::list<Entry>::iterator> byUrl_;
    long long keptBytes_ = 0;
    long long reservedBytes_ = 0;
    unsigned downloads_ = 0;
    // Hashes of long URLs collide easily: the first URL of a hash gets "%u.mp3", each later
    // one a name of its own, so that a file is only ever played for the URL that filled it.
    std::map<unsigned, unsigned> named_;
};
