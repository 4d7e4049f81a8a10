// CBreachTally: how often each kind of breach was seen, and which kinds are
// new since the host's log was last told. A kind is the side, the request
// and what was wrong, with its numbers left out, so that "id 7 is not in the
// first list" and "id 8 ..." are one kind.
#ifndef SKILLPLANNER_PLUGINS_LAYER_CBREACHTALLY_H
#define SKILLPLANNER_PLUGINS_LAYER_CBREACHTALLY_H

#include <string>
#include <unordered_map>
#include <vector>

class CBreachTally {
public:
    // Counts one breach; returns the count of its kind so far, 1 the first
    // time.
    long long Count(const char* side, const std::string& request, const std::string& what);

    // The kinds first seen since the last call, with their counts now, as
    // log texts of at most 1023 characters.
    std::vector<std::string> TakeFirstSeen();
    bool AnyFirstSeen() const { return !m_unreported.empty(); }

private:
    struct CKind {
        std::string m_text;  // the first breach of the kind, as it was seen
        long long m_count = 0;
    };

    std::unordered_map<std::string, CKind> m_kinds;
    std::vector<const CKind*> m_unreported;
};

#endif  // SKILLPLANNER_PLUGINS_LAYER_CBREACHTALLY_H
