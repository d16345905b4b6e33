/*
 * Turns error codes and show outcomes into fixed upper-case names. Each function switches over one
 * enum and returns a string literal, so the pointer stays valid for the whole run and is not to be
 * freed.
 */
#include "engine/adnet/ZendraNetwork.h"

namespace sneak {

// The switch has no default case, which lets a compiler warn when an enumerator is added without a
// name.
const char* zendraErrorName(ZendraInitializationError e) {
    switch (e) {
    case ZendraInitializationError::Unknown: return "UNKNOWN";
    case ZendraInitializationError::InternalError: return "INTERNAL_ERROR";
    case ZendraInitializationError::InvalidArgument: return "INVALID_ARGUMENT";
    case ZendraInitializationError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "UNKNOWN";
}

const char* zendraErrorName(ZendraLoadError e) {
    switch (e) {
    case ZendraLoadError::Unknown: return "UNKNOWN";
    case ZendraLoadError::InitializeFailed: return "INITIALIZE_FAILED";
    case ZendraLoadError::InternalError: return "INTERNAL_ERROR";
    case ZendraLoadError::InvalidArgument: return "INVALID_ARGUMENT";
    case ZendraLoadError::NoFill: return "NO_FILL";
    case ZendraLoadError::Timeout: return "TIMEOUT";
    }
    return "UNKNOWN";
}

// Some names, such as INTERNAL_ERROR, occur in all three overloads, so the text alone does not
// tell which step failed.
const char* zendraErrorName(ZendraShowError e) {
    switch (e) {
    case ZendraShowError::Unknown: return "UNKNOWN";
    case ZendraShowError::NotInitialized: return "NOT_INITIALIZED";
    case ZendraShowError::NotReady: return "NOT_READY";
    case ZendraShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
    case ZendraShowError::InvalidArgument: return "INVALID_ARGUMENT";
    case ZendraShowError::NoConnection: return "NO_CONNECTION";
    case ZendraShowError::AlreadyShowing: return "ALREADY_SHOWING";
    case ZendraShowError::InternalError: return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

const char* zendraStateName(ZendraShowCompletionState s) {
    switch (s) {
    case ZendraShowCompletionState::Completed: return "COMPLETED";
    case ZendraShowCompletionState::Skipped: return "SKIPPED";
    case ZendraShowCompletionState::Unknown: return "UNKNOWN";
    }
    return "UNKNOWN";
}

} // namespace sneak
