// Owns one counted reference to a COM-style interface.
#pragma once

#include <utility>

template <typename T>
class TComRef {
public:
    TComRef() = default;
    // Adopts a reference the caller already owns (an out-parameter's).
    explicit TComRef(T* adopted) : FPtr(adopted) {}
    TComRef(const TComRef&) = delete;
    TComRef& operator=(const TComRef&) = delete;
    TComRef(TComRef&& other) noexcept : FPtr(std::exchange(other.FPtr, nullptr)) {}
    TComRef& operator=(TComRef&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.FPtr, nullptr));
        return *this;
    }
    ~TComRef() { Reset(); }

    void Reset(T* adopted = nullptr)
    {
        if (FPtr)
            FPtr->Release();
        FPtr = adopted;
    }
    // For out-parameters: releases what is held and hands out the slot.
    T** Receive()
    {
        Reset();
        return &FPtr;
    }
    T* Get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }

private:
    T* FPtr = nullptr;
};
