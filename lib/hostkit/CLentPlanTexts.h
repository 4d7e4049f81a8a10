// The host's copies of the plan text it hands over in the first
// IPC_GET_ACTION_PLAN call of an exchange and takes back in the second. Each
// exchange has its own copy, found by its slot record, so a step sent from
// inside an answer does not disturb the one it interrupted.
//
// A copy lives on the heap from the hand-over to the take-back, or to the end
// of the message it was handed over in; it is then overwritten and freed, so
// that a plug-in still reading it meets no skill it knows, and a memory
// checker sees the read.
#ifndef SKILLPLANNER_LIB_HOSTKIT_CLENTPLANTEXTS_H
#define SKILLPLANNER_LIB_HOSTKIT_CLENTPLANTEXTS_H

#include <map>
#include <memory>
#include <string>

#include "hostkit/CDecodedRequest.h"
#include "hostkit/CPlanTextLender.h"

class CLentPlanTexts : public CPlanTextLender {
public:
    const char* Lend(const CDecodedRequest& request, std::string_view text) override;
    // For the first call of an exchange: lends text and writes the copy's
    // address into the slot.
    void HandOver(const CDecodedRequest& request, std::string_view text) {
        *request.m_planText->ppText = Lend(request, text);
    }
    // For the second call, or for a first call the host answers without a
    // text of its own: the exchange's copy, if any, goes.
    void TakeBack(const CDecodedRequest& request) override;
    // At a message's end every copy handed over during it goes, given back or
    // not, and the copies of the messages it interrupted stay.
    void BeginMessage() override { ++m_level; }
    void EndMessage() override;

private:
    // Owned by the map, one per exchange slot record still out.
    struct CCopy {
        std::unique_ptr<char[]> m_text;
        std::size_t m_size = 0;  // with the NUL
        int m_level = 0;         // the message nesting at the hand-over
    };
    static void Spoil(CCopy& copy);

    std::map<const void*, CCopy> m_texts;
    // How many messages are going on: 1 inside the host's own, more inside
    // one sent from an answer.
    int m_level = 0;
};

#endif  // SKILLPLANNER_LIB_HOSTKIT_CLENTPLANTEXTS_H
