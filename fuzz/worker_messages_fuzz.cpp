// Any bytes as what a worker (or the plug-in inside it) writes to kzhost's
// end of its pipe: the frames are read one after another and each body
// decoded as its kind says; whatever cannot be read is a MessageError,
// never a crash, an overread or a length believed. Each message read is
// framed again and reads back the same.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/require.h"
#include "host/batch/worker_messages.h"

namespace {

using kzhost::Message;
using kzhost::MessageError;
using kzhost::MessageKind;

// The frame's bytes, read back as one message.
Message Reread(const std::vector<std::uint8_t>& frame) {
    std::size_t at = 0;
    const auto message = kzhost::ReadFrame([&](std::uint8_t* data, std::size_t size) {
        if (frame.size() - at < size) return false;
        std::memcpy(data, frame.data() + at, size);
        at += size;
        return true;
    });
    fuzz::Require(message.has_value() && at == frame.size(), "a frame made reads back whole");
    return *message;
}

void Decode(const Message& message) {
    switch (message.kind) {
    case MessageKind::Setup: {
        const auto setup = kzhost::SetupOf(message);
        fuzz::Require(Reread(kzhost::Frame(setup)).body == message.body, "a setup reads back the same");
        break;
    }
    case MessageKind::Job: {
        const auto job = kzhost::JobOf(message);
        fuzz::Require(Reread(kzhost::Frame(job)).body == message.body, "a job reads back the same");
        break;
    }
    case MessageKind::Verdict: {
        const auto verdict = kzhost::VerdictOf(message);
        fuzz::Require(Reread(kzhost::Frame(verdict)).body == message.body, "a verdict reads back the same");
        break;
    }
    case MessageKind::Outcome: {
        const auto outcome = kzhost::OutcomeOf(message);
        const auto again = kzhost::OutcomeOf(Reread(kzhost::Frame(outcome)));
        fuzz::Require(again.lines == outcome.lines && again.index == outcome.index &&
                          again.result == outcome.result && again.outputChecked == outcome.outputChecked &&
                          again.awaitsVerdict == outcome.awaitsVerdict,
                      "an outcome reads back the same");
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    const auto read = [&](std::uint8_t* to, std::size_t wanted) {
        if (size - at < wanted) {
            at = size;
            return false;
        }
        std::memcpy(to, data + at, wanted);
        at += wanted;
        return true;
    };
    try {
        while (const auto message = kzhost::ReadFrame(read)) {
            try {
                Decode(*message);
            } catch (const MessageError&) {
                // A body that does not hold its kind: refused, the next read.
            }
        }
    } catch (const MessageError&) {
        // A frame cut short or of a wrong length: the channel is given up.
    }
    return 0;
}
