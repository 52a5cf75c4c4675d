// A selection owner of the tests' own, on an X connection and a thread of
// its own, told per target how to answer: the misbehaving owners that xclip
// (which answers everything) cannot stand for.
#pragma once

#include <QByteArray>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

enum class TOwnerAnswer {
    Bytes,        // the bytes, in 8-bit units, in one property
    Units16,      // the bytes in 16-bit units
    Units32,      // the bytes in 32-bit units
    Silent,       // never answers
    Refuse,       // answers with no property
    Incr,         // INCR with the size, in 4,000-byte chunks
    IncrNoSize,   // INCR whose size is left empty, in 4,000-byte chunks
    IncrThenStop, // starts INCR, then sends nothing
    DieMidway,    // starts INCR, sends one chunk, then closes its connection
    IncrTrickle,  // INCR with the size, in 100-byte chunks, each 200 ms after it was asked for
};

struct TOwnerTarget {
    // type: the property's type; the target itself when empty.
    TOwnerTarget(std::string name, TOwnerAnswer answer, QByteArray bytes, std::string type = {})
        : Name(std::move(name)), Answer(answer), Bytes(std::move(bytes)), Type(std::move(type))
    {
    }

    std::string Name;
    TOwnerAnswer Answer;
    QByteArray Bytes;
    std::string Type;
};

class TX11TestOwner {
public:
    // Takes selection and lists TARGETS, the targets, then, with
    // badAtom, an atom that names nothing; a target named TARGETS answers
    // that request its own way. Returns once it owns the selection.
    explicit TX11TestOwner(std::vector<TOwnerTarget> targets, const char* selection = "CLIPBOARD",
                           bool badAtom = false);
    ~TX11TestOwner();
    TX11TestOwner(const TX11TestOwner&) = delete;
    TX11TestOwner& operator=(const TX11TestOwner&) = delete;

    bool Owns() const { return FOwns; }
    // The atom it lists that names nothing.
    std::uint32_t BadAtom() const;
    // Every target it was asked for so far, in order.
    std::vector<std::uint32_t> Asked() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    std::atomic<bool> FOwns{false};
    std::atomic<bool> FStop{false};
    std::thread FThread;
};
