// CChildFile: the one file a supervised child writes through its record
// (CChildRecord::m_file), so that every byte written reaches the file even
// when the child ends abruptly: the parent writes out the rest, and may
// then complete the file with what only it knows (how the child ended).
#ifndef SKILLPLANNER_LIB_SUPERVISOR_CCHILDFILE_H
#define SKILLPLANNER_LIB_SUPERVISOR_CCHILDFILE_H

#include <memory>
#include <ostream>
#include <string>

#include "supervisor/CChildOutput.h"
#include "supervisor/CChildRecord.h"

class CChildFile {
public:
    CChildFile() = default;
    CChildFile(const CChildFile&) = delete;
    CChildFile& operator=(const CChildFile&) = delete;
    ~CChildFile();

    // Creates or empties path; false when it cannot be written.
    bool Open(CChildRecord& record, const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    std::ostream& Stream() { return m_stream; }
    // Writes out the rest and closes the file; false when anything could not
    // be written.
    bool Close();

private:
    int m_fd = -1;
    CChildRecord* m_record = nullptr;
    std::unique_ptr<CChildOutput> m_buffer;
    std::ostream m_stream{nullptr};
};

#endif  // SKILLPLANNER_LIB_SUPERVISOR_CCHILDFILE_H
