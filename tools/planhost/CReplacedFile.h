// An output file that is replaced whole or not at all: written to a
// temporary file beside it and renamed over it only by Commit, so that a run
// that fails or is interrupted leaves the old file as it was. A temporary
// file not committed is removed when the object goes.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_CREPLACEDFILE_H
#define SKILLPLANNER_TOOLS_PLANHOST_CREPLACEDFILE_H

#include <fstream>
#include <string>

class CReplacedFile {
public:
    CReplacedFile() = default;
    CReplacedFile(const CReplacedFile&) = delete;
    CReplacedFile& operator=(const CReplacedFile&) = delete;
    ~CReplacedFile();

    // Creates the temporary file for path; false when it cannot be written.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_stream.is_open(); }
    // Where the content is written until Commit.
    const std::string& TemporaryPath() const { return m_temporary; }
    // Where the content goes, in binary mode.
    std::ofstream& Stream() { return m_stream; }
    // Closes the temporary file and renames it over the path; false when
    // anything could not be written or renamed (the old file stays).
    bool Commit();

private:
    std::string m_path;
    std::string m_temporary;
    std::ofstream m_stream;
};

// Where a replacement of path is written until it is renamed over it: beside
// it, so that the rename stays on one file system.
std::string TemporaryPathFor(const std::string& path);

// Replaces target by from in one step, on Windows too (where a plain rename
// refuses an existing target).
bool RenameOver(const std::string& from, const std::string& target);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_CREPLACEDFILE_H
