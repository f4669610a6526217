#pragma once
// A named shared memory block opened for reading and writing. A block that does not exist or
// cannot be mapped leaves the object closed; nothing is reported.

#include <QByteArray>
#include <QString>

#include <cstddef>

class TSharedMemoryBlock {
public:
    TSharedMemoryBlock() = default;
    explicit TSharedMemoryBlock(const QString& Name) { Open(Name); }
    ~TSharedMemoryBlock() { Close(); }
    TSharedMemoryBlock(const TSharedMemoryBlock&) = delete;
    TSharedMemoryBlock& operator=(const TSharedMemoryBlock&) = delete;
    TSharedMemoryBlock(TSharedMemoryBlock&& Other) noexcept;
    TSharedMemoryBlock& operator=(TSharedMemoryBlock&& Other) noexcept;

    // Maps the whole block; false when it is missing or cannot be mapped.
    bool Open(const QString& Name);
    void Close();

    bool IsOpen() const { return FView != nullptr; }
    void* View() const { return FView; }
    std::size_t Size() const { return FSize; }
    // Up to MaxChars leading bytes of the block, ending early at a NUL.
    QByteArray LeadingText(int MaxChars) const;

private:
    void* FView = nullptr;
    std::size_t FSize = 0;
};
