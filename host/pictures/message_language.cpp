#include "host/pictures/message_language.h"

#include <atomic>

namespace kzhost {
namespace {

// Atomic: the decode and encoder threads make messages too.
std::atomic<Language> current{Language::English};

}  // namespace

Language MessageLanguage() { return current.load(std::memory_order_relaxed); }

void SetMessageLanguage(Language language) { current.store(language, std::memory_order_relaxed); }

}  // namespace kzhost
