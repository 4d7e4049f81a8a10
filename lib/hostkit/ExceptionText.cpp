/*
 * Rethrows the exception being handled to sort it by type, CRelayedException before
 * std::exception; outside a catch block the bare throw calls std::terminate.
 */
#include "hostkit/ExceptionText.h"

#include <exception>

#include "hostkit/CRelayedException.h"

std::string ExceptionText() {
    try {
        throw;
    } catch (const CRelayedException& relayed) {
        return relayed.m_text;
    } catch (const std::exception& e) {
        return std::string(": ") + e.what();
    } catch (const char* text) {
        return std::string(": \"") + (text != nullptr ? text : "") + "\"";
    } catch (...) {
        return std::string();
    }
}
