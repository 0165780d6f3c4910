/*
 * Builds AppError values and renders them in two forms: a user-visible message and a debug form
 * that names the variant and its payload. Each visitor handles all six variants, and the string
 * forms run the stream writers into an ostringstream.
 */
#include "domain/app_error.h"

#include "domain/overloaded.h"

#include <ostream>
#include <sstream>
#include <string>

namespace velmora {

AppError vdf_error(std::uint64_t offset, std::string reason) {
    return AppError{AppError::Vdf{offset, std::move(reason)}};
}
AppError invalid_error(std::string message) { return AppError{AppError::Invalid{std::move(message)}}; }
AppError platform_error(std::string message) { return AppError{AppError::Platform{std::move(message)}}; }
AppError io_error(std::string description) { return AppError{AppError::Io{std::move(description)}}; }
AppError recovery_error(std::string description) {
    return AppError{AppError::Recovery{std::move(description)}};
}
AppError cancelled_error() { return AppError{AppError::Cancelled{}}; }

bool write_error_message(const AppError& error, std::ostream& sink) {
    // The offset goes through std::to_string, so format flags or a locale set on the sink do not
    // change how the number is written.
    std::visit(Overloaded{
                   [&](const AppError::Vdf& e) { sink << "VDF 格式错误（字节位置 " << std::to_string(e.offset) << "）：" << e.reason; },
                   [&](const AppError::Invalid& e) { sink << e.message; },
                   [&](const AppError::Platform& e) { sink << e.message; },
                   [&](const AppError::Io& e) { sink << "文件操作失败：" << e.description; },
                   [&](const AppError::Recovery& e) { sink << "恢复记录无效：" << e.description; },
                   [&](const AppError::Cancelled&) { sink << "操作已取消"; },
               },
               error.value);
    // A failed insertion only sets the stream's state; the caller learns of it from this false,
    // not from an exception.
    return static_cast<bool>(sink);
}

std::string to_text(const AppError& error) {
    std::ostringstream text;
    (void)write_error_message(error, text);
    // Calling str() on the moved stream lets it hand over its buffer instead of copying it.
    return std::move(text).str();
}

bool write_error_debug(const AppError& error, std::ostream& sink) {
    std::visit(Overloaded{
                   [&](const AppError::Vdf& e) {
                       // Example: offset 12 with reason x gives Vdf { offset: 12, reason: "x" };
                       // quotes inside a text are written as they are.
                       sink << "Vdf { offset: " << std::to_string(e.offset) << ", reason: \"" << e.reason << "\" }";
                   },
                   [&](const AppError::Invalid& e) { sink << "Invalid(\"" << e.message << "\")"; },
                   [&](const AppError::Platform& e) { sink << "Platform(\"" << e.message << "\")"; },
                   [&](const AppError::Io& e) { sink << "Io(\"" << e.description << "\")"; },
                   [&](const AppError::Recovery& e) { sink << "Recovery(\"" << e.description << "\")"; },
                   [&](const AppError::Cancelled&) { sink << "Cancelled"; },
               },
               error.value);
    return static_cast<bool>(sink);
}

std::string to_debug_text(const AppError& error) {
    std::ostringstream text;
    (void)write_error_debug(error, text);
    return std::move(text).str();
}

}  // namespace velmora
