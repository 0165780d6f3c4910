#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <variant>

namespace velmora {

// The one error type of the program. Every variant owns its texts, so an error can move between threads.
struct AppError {
    // A syntax or validation error in a VDF text; `offset` counts bytes from the text's first byte.
    struct Vdf {
        std::uint64_t offset = 0;
        std::string reason;
    };
    // A refusal, complete in itself.
    struct Invalid {
        std::string message;
    };
    // A failure reported by the system, or a system state that stops the operation; complete in itself.
    struct Platform {
        std::string message;
    };
    // A failed file, directory, canonical-path or process-start operation: the system's own description,
    // "<message> (os error <n>)" where the system gave a code.
    struct Io {
        std::string description;
    };
    // Writing the recovery journal as JSON failed: the JSON writer's text.
    struct Recovery {
        std::string description;
    };
    struct Cancelled {};

    std::variant<Vdf, Invalid, Platform, Io, Recovery, Cancelled> value;

    template <class Kind>
    [[nodiscard]] bool is() const { return std::holds_alternative<Kind>(value); }
    template <class Kind>
    [[nodiscard]] const Kind* as() const { return std::get_if<Kind>(&value); }
};

[[nodiscard]] AppError vdf_error(std::uint64_t offset, std::string reason);
[[nodiscard]] AppError invalid_error(std::string message);
[[nodiscard]] AppError platform_error(std::string message);
[[nodiscard]] AppError io_error(std::string description);
[[nodiscard]] AppError recovery_error(std::string description);
[[nodiscard]] AppError cancelled_error();

// Writes the user-visible text; false when the sink refused it.
[[nodiscard]] bool write_error_message(const AppError& error, std::ostream& sink);
// The user-visible text of an error.
[[nodiscard]] std::string to_text(const AppError& error);
// Names the variant and its payload, for internal reports only.
[[nodiscard]] bool write_error_debug(const AppError& error, std::ostream& sink);
[[nodiscard]] std::string to_debug_text(const AppError& error);

}  // namespace velmora
