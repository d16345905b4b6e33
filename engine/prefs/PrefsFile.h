#pragma once
// The preference file: its format, reading it, keeping a bad file aside, and the snapshot a run
// keeps when its save at quit fails, picked up by the next start.
//
//   {"sneak-preferences": 1, "values": {"key": {"int": n}, "other": {"float": x}}}

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sneak {

class PrefsFile {
public:
    /// One stored value: an integer or a float.
    struct Value {
        bool isFloat = false;
        int i = 0;
        float f = 0.0f;
    };
    using Map = std::unordered_map<std::string, Value>;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    /// The values as the store keeps them: looked up by string_view without a copy of the key.
    using Values = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

    /// Largest preference file read. [Units: bytes]
    static constexpr size_t kMaxFileBytes = 1u << 20;

    /// The file text for `values` (stable order; floats keep every bit).
    static std::string serialize(const Values& values);
    /// Parses file text. Returns false (and leaves `out` empty) on any malformation.
    static bool parse(std::string_view text, Map& out, std::string& error);
    /// Parses file text entry by entry: `out` gets every good value and `problems` one sentence
    /// per bad entry (an integer outside 32 bits, a float outside float's range, a value of an
    /// unknown type, an unknown top-level key). False, with `error` set and `out` empty, only when
    /// the text is not a preference file at all.
    static bool parseEntries(std::string_view text, Map& out, std::vector<std::string>& problems, std::string& error);

    /// The file at `path` (read by read()).
    explicit PrefsFile(std::string path);

    /// Reads the file into `values`. Bad entries (a wrong type, a number outside its type, an
    /// unknown key) are logged one by one and dropped, every good value is kept, and the file is
    /// first kept aside unchanged as "<path>.corrupt" (".corrupt.2", ... when that exists). A file
    /// that is not JSON at all is kept aside the same way and nothing is read. A folder, pipe or
    /// device in the file's place, or a file that cannot be kept aside, is left alone and the file
    /// is unusable. A symlink is followed: the file behind it is the one read and replaced.
    /// Values a previous run could not save are merged in over the file's. True when the values
    /// differ from the file's (the next save must write).
    bool read(Values& values);
    /// False when the file could not be used: the store then runs in memory and never writes.
    bool usable() const { return !m_unusable; }
    /// The path as given, and the file behind it (symlinks followed).
    const std::string& path() const { return m_path; }
    const std::string& filePath() const { return m_filePath; }

    /// Where a snapshot that could not be saved at quit is kept until the next start saves it:
    /// beside the file, or (when its folder is missing or read-only) in the temporary folder.
    std::vector<std::string> unsavedCopyPaths() const;
    /// A failure of the save at quit (`error`): logs it and keeps `text` for the next start.
    void keepUnsavedSnapshot(const std::string& text, const std::string& error);
    /// A write reached the file: the snapshot an earlier run kept is in it now and goes. Called on
    /// the writer's thread; the snapshot is only picked up by read(), before any write.
    void committed();

private:
    /// Picks up a snapshot a previous run could not save; true when one was merged in.
    bool loadUnsavedCopy(Values& values);
    /// Keeps the file as read aside under a name no earlier copy has; false with `error` set.
    bool keepAside(const std::string& text, std::string& aside, std::string& error);

    std::string m_path;
    std::string m_filePath;
    bool m_unusable = false;
    /// A snapshot kept from an earlier run's failed save, removed once a write succeeds.
    std::string m_pendingUnsavedCopy;
};

} // namespace sneak
