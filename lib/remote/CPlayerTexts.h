// The plan texts the player hands the plug-in in the judge's place: a copy of
// each text the judge's host lent, known by the judge's token for it, so that
// the plug-in's give-back reaches the judge as the text it was lent.
//
// Plain copies live until the message they were handed over in returns, as a
// host's would; one given back is spoilt at once (no skill text starts with
// its bytes) but keeps its address until then. Guarded copies (the
// validator's, remote/CGuardedTexts.h) sit in pages of their own: read-only,
// the NUL the last byte before a no-access page, and no-access once given
// back, so that a plug-in that writes into or past a text, or reads it after
// giving it back, faults at once on any build; the fault is marked where the
// judge finds it and told as what it was.
#ifndef SKILLPLANNER_LIB_REMOTE_CPLAYERTEXTS_H
#define SKILLPLANNER_LIB_REMOTE_CPLAYERTEXTS_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CPlayerTexts {
public:
    // fault: where a guard fault's number is stored before the process ends
    // (the channel's), or null.
    CPlayerTexts(bool guarded, std::atomic<std::int32_t>* fault);
    CPlayerTexts(const CPlayerTexts&) = delete;
    CPlayerTexts& operator=(const CPlayerTexts&) = delete;
    ~CPlayerTexts();

    // A copy of text for the exchange whose slot record is key; a copy held
    // under key before goes. Throws std::bad_alloc when there is no memory.
    const char* HandOver(const void* key, std::uint64_t token, const std::string& text);
    // The exchange under key ended (its second call answered) or its first
    // call got no text: the copy goes (plain: spoilt; guarded: no-access).
    void GiveBack(const void* key);
    // A text the player's script host handed over itself, known from now on
    // by token, the number the judge gives it too (texts are numbered in
    // the order they are lent), until no message is going on.
    void Adopt(const char* text, std::uint64_t token);
    // The judge's token of text, a copy still handed out or given back; 0
    // for any other address.
    std::uint64_t TokenOf(const char* text) const;
    // Bracket each message, nested ones included: at a message's end the
    // plain copies handed over during it go.
    void BeginMessage();
    void EndMessage();

private:
    struct CState;
    std::unique_ptr<CState> m_state;
};

// A guard fault's exit status and its FAIL text: remote/CGuardedTexts.h.

#endif  // SKILLPLANNER_LIB_REMOTE_CPLAYERTEXTS_H
