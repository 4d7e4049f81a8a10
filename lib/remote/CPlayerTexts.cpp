/*
 * Keeps the copies of plan text a plug-in holds and maps each copy's address to a token, so that a
 * pointer coming back can be told by address alone. HandOver files a copy under a key and GiveBack
 * moves it to a given-back list, its token still known. Guarded copies live in CGuardedTexts'
 * pages and leave by replacement or by count. Plain heap copies are spoilt when given back and
 * freed by EndMessage, according to the message nesting they were handed over in.
 */
#include "remote/CPlayerTexts.h"

#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "remote/CGuardedTexts.h"

namespace {

// Not a character any skill text starts with.
constexpr char kSpoilt = '\x7f';

// As many given-back guarded texts as CGuardedTexts keeps no-access: their
// tokens are known as long as the pages are.
constexpr std::size_t kGuardedGivenBackKnown = 16;

struct CPlainCopy {
    std::unique_ptr<char[]> m_text;
    std::size_t m_size = 0;  // with the NUL
    int m_level = 0;         // the message nesting at the hand-over
};

// The NUL stays, so a late read still finds a terminated string; an empty text has nothing to
// overwrite.
void Spoil(CPlainCopy& copy) { std::memset(copy.m_text.get(), kSpoilt, copy.m_size - 1); }

}  // namespace

struct CPlayerTexts::CState {
    std::unique_ptr<CGuardedTexts> m_guard;  // null: plain copies
    std::map<const void*, CPlainCopy> m_plainHeld;
    std::vector<CPlainCopy> m_plainGivenBack;
    std::map<const void*, const char*> m_guardedHeld;
    std::deque<const char*> m_guardedGivenBack;  // oldest first
    // Every copy's address the plug-in may still hand back, with its token.
    std::map<const char*, std::uint64_t> m_tokens;
    // Addresses only: the memory belongs to whoever lent it.
    std::vector<const char*> m_adopted;
    int m_level = 0;

    void Forget(const char* text) { m_tokens.erase(text); }
};

CPlayerTexts::CPlayerTexts(bool guarded, std::atomic<std::int32_t>* fault) : m_state(new CState) {
    if (!guarded) return;
    m_state->m_guard.reset(new CGuardedTexts);
    MarkGuardFaultsIn(fault);
}

// The mark is process-wide, so it is cleared before the state goes.
CPlayerTexts::~CPlayerTexts() {
    if (m_state->m_guard != nullptr) MarkGuardFaultsIn(nullptr);
}

const char* CPlayerTexts::HandOver(const void* key, std::uint64_t token, const std::string& text) {
    CState& state = *m_state;
    if (state.m_guard != nullptr) {
        // Hand drops the copy held under key before: its pages go.
        const auto held = state.m_guardedHeld.find(key);
        // Forgotten before Hand runs: the new pages may land on the old address, and forgetting
        // afterwards would erase the new token.
        if (held != state.m_guardedHeld.end()) {
            state.Forget(held->second);
            state.m_guardedHeld.erase(held);
        }
        const char* copy = state.m_guard->Hand(key, text);
        state.m_guardedHeld[key] = copy;
        state.m_tokens[copy] = token;
        return copy;
    }
    CPlainCopy copy;
    copy.m_size = text.size() + 1;
    copy.m_level = state.m_level;
    copy.m_text.reset(new char[copy.m_size]);
    std::memcpy(copy.m_text.get(), text.c_str(), copy.m_size);
    // Room is made first, so that the push_back below cannot throw once the old copy is spoilt.
    state.m_plainGivenBack.reserve(state.m_plainGivenBack.size() + 1);
    CPlainCopy& held = state.m_plainHeld[key];
    // Null means that the lookup just created the entry.
    if (held.m_text != nullptr) {
        Spoil(held);
        state.m_plainGivenBack.push_back(std::move(held));
    }
    held = std::move(copy);
    state.m_tokens[held.m_text.get()] = token;
    return held.m_text.get();
}

void CPlayerTexts::GiveBack(const void* key) {
    CState& state = *m_state;
    if (state.m_guard != nullptr) {
        const auto held = state.m_guardedHeld.find(key);
        if (held == state.m_guardedHeld.end()) return;
        state.m_guard->GiveBack(key);
        state.m_guardedGivenBack.push_back(held->second);
        state.m_guardedHeld.erase(held);
        // The 17th given-back text pushes out the oldest one's token.
        if (state.m_guardedGivenBack.size() > kGuardedGivenBackKnown) {
            state.Forget(state.m_guardedGivenBack.front());
            state.m_guardedGivenBack.pop_front();
        }
        return;
    }
    const auto held = state.m_plainHeld.find(key);
    if (held == state.m_plainHeld.end()) return;
    state.m_plainGivenBack.reserve(state.m_plainGivenBack.size() + 1);
    Spoil(held->second);
    state.m_plainGivenBack.push_back(std::move(held->second));
    state.m_plainHeld.erase(held);
}

void CPlayerTexts::Adopt(const char* text, std::uint64_t token) {
    m_state->m_tokens[text] = token;
    m_state->m_adopted.push_back(text);
}

// Compares addresses without reading through the pointer, so a stale one may be asked about; 0
// means unknown.
std::uint64_t CPlayerTexts::TokenOf(const char* text) const {
    const auto found = m_state->m_tokens.find(text);
    return found != m_state->m_tokens.end() ? found->second : 0;
}

void CPlayerTexts::BeginMessage() { ++m_state->m_level; }

void CPlayerTexts::EndMessage() {
    CState& state = *m_state;
    const int ending = state.m_level;
    if (state.m_level > 0) --state.m_level;
    // Once no message is going on, nothing handed over can still be read.
    const auto ends = [&state, ending](const CPlainCopy& copy) {
        // When a nested message at level 2 ends, copies of level 2 go and those of level 1 stay
        // until level 1 ends.
        return copy.m_level >= ending || state.m_level == 0;
    };
    for (auto entry = state.m_plainHeld.begin(); entry != state.m_plainHeld.end();) {
        if (!ends(entry->second)) {
            ++entry;
            continue;
        }
        // Forgotten while the address is still at hand; a token left behind could match a later
        // allocation there.
        state.Forget(entry->second.m_text.get());
        entry = state.m_plainHeld.erase(entry);
    }
    std::vector<CPlainCopy> kept;
    kept.reserve(state.m_plainGivenBack.size());
    for (CPlainCopy& copy : state.m_plainGivenBack) {
        if (ends(copy)) {
            state.Forget(copy.m_text.get());
        } else {
            kept.push_back(std::move(copy));
        }
    }
    state.m_plainGivenBack = std::move(kept);
    // Adopted texts keep their tokens through nested messages, until the outermost one ends.
    if (state.m_level != 0) return;
    for (const char* text : state.m_adopted) state.Forget(text);
    state.m_adopted.clear();
}
