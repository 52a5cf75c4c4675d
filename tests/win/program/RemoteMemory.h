// A block of memory inside another process, for the list-view and toolbar
// messages whose pointers the system does not carry across processes.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

// Allocates a read-write block in the process that owns a window and holds it, with the process
// handle, until destruction; copying is deleted so that both are released once. A caller fills the
// block with Write, passes Address or At in a message, then fetches results with Read.
// ReadOtherProcess instead copies bytes already there, through a short-lived handle of its own.
class TRemoteMemory {
public:
    TRemoteMemory(HWND owner, std::size_t size)
    {
        DWORD processId = 0;
        GetWindowThreadProcessId(owner, &processId);
        FProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
        if (!FProcess)
            throw std::runtime_error("cannot open the program's process");
        FAddress = VirtualAllocEx(FProcess, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!FAddress) {
            // The destructor does not run when a constructor throws, so the handle must be closed
            // here.
            CloseHandle(FProcess);
            throw std::runtime_error("cannot allocate in the program's process");
        }
    }
    ~TRemoteMemory()
    {
        // MEM_RELEASE needs size 0 and frees the whole block; the handle must still be open.
        VirtualFreeEx(FProcess, FAddress, 0, MEM_RELEASE);
        CloseHandle(FProcess);
    }
    TRemoteMemory(const TRemoteMemory&) = delete;
    TRemoteMemory& operator=(const TRemoteMemory&) = delete;

    void* Address() const { return FAddress; }
    template <typename T> T* At(std::size_t offset) const
    {
        // The result points into the other process, so it must not be dereferenced here.
        return reinterpret_cast<T*>(static_cast<char*>(FAddress) + offset);
    }
    void Write(std::size_t offset, const void* data, std::size_t size) const
    {
        WriteProcessMemory(FProcess, static_cast<char*>(FAddress) + offset, data, size, nullptr);
    }
    void Read(std::size_t offset, void* data, std::size_t size) const
    {
        ReadProcessMemory(FProcess, static_cast<char*>(FAddress) + offset, data, size, nullptr);
    }

private:
    HANDLE FProcess;
    void* FAddress;
};

// Reads size bytes at address in the process that owns owner.
inline std::vector<unsigned char> ReadOtherProcess(HWND owner, const void* address, std::size_t size)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(owner, &processId);
    HANDLE process = OpenProcess(PROCESS_VM_READ, FALSE, processId);
    if (!process)
        throw std::runtime_error("cannot open the program's process");
    std::vector<unsigned char> bytes(size);
    SIZE_T read = 0;
    // Size 0 skips the call and leaves read at 0, so the check below passes and the vector is
    // empty.
    BOOL ok = size == 0 || ReadProcessMemory(process, address, bytes.data(), size, &read);
    CloseHandle(process);
    if (!ok || read != size)
        throw std::runtime_error("cannot read the shown bytes");
    return bytes;
}

// The texts of a list view's cells in another process, through one block
// of its memory.
class TCellReader {
public:
    explicit TCellReader(HWND list) : FList(list), FRemote(list, sizeof(LVITEMW) + kChars * sizeof(wchar_t)) {}
    std::wstring Text(int row, int column) const
    {
        LVITEMW item{};
        item.iSubItem = column;
        item.cchTextMax = kChars;
        item.pszText = FRemote.At<wchar_t>(sizeof(LVITEMW));
        FRemote.Write(0, &item, sizeof item);
        SendMessageW(FList, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(FRemote.Address()));
        wchar_t text[kChars] = {};
        FRemote.Read(sizeof(LVITEMW), text, sizeof text - sizeof(wchar_t));
        return text;
    }

private:
    static constexpr std::size_t kChars = 512;
    HWND FList;
    TRemoteMemory FRemote;
};

inline std::wstring CellText(HWND list, int row, int column) { return TCellReader(list).Text(row, column); }
