#include "hostkit/ExceptionText.h"

#include <exception>

std::string ExceptionText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return std::string(": ") + e.what();
    } catch (const char* text) {
        return std::string(": \"") + (text != nullptr ? text : "") + "\"";
    } catch (...) {
        return std::string();
    }
}
