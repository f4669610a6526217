/*
 * Maps an existing POSIX shared memory object read-write over its whole size, and unmaps it on
 * Close, reassignment or destruction. An object holds at most one mapping. Moves hand the mapping
 * over and leave the source closed, so it is unmapped once.
 */
#include "platform/win/SharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

TSharedMemoryBlock::TSharedMemoryBlock(TSharedMemoryBlock&& Other) noexcept
    : FView(std::exchange(Other.FView, nullptr)), FSize(std::exchange(Other.FSize, 0))
{
}

TSharedMemoryBlock& TSharedMemoryBlock::operator=(TSharedMemoryBlock&& Other) noexcept
{
    // Guards self-assignment so that Close does not unmap the view that is being kept.
    if (this != &Other) {
        Close();
        FView = std::exchange(Other.FView, nullptr);
        FSize = std::exchange(Other.FSize, 0);
    }
    return *this;
}

bool TSharedMemoryBlock::Open(const QString& Name)
{
    Close();
    // The name gets exactly one '/', the leading one added below.
    if (Name.isEmpty() || Name.contains(u'/'))
        return false;
    const QByteArray PosixName = "/" + Name.toUtf8();
    // There is no O_CREAT, so a missing block fails instead of being created.
    const int Fd = shm_open(PosixName.constData(), O_RDWR, 0);
    if (Fd < 0)
        return false;
    struct stat Info {};
    void* View = MAP_FAILED;
    // A zero-size object is left unmapped, so Open returns false for it.
    if (fstat(Fd, &Info) == 0 && Info.st_size > 0)
        View = mmap(nullptr, static_cast<std::size_t>(Info.st_size), PROT_READ | PROT_WRITE,
                    MAP_SHARED, Fd, 0);
    // The mapping outlives the descriptor.
    ::close(Fd);
    if (View == MAP_FAILED)
        return false;
    FView = View;
    FSize = static_cast<std::size_t>(Info.st_size);
    return true;
}

void TSharedMemoryBlock::Close()
{
    if (FView)
        munmap(FView, FSize);
    FView = nullptr;
    FSize = 0;
}

QByteArray TSharedMemoryBlock::LeadingText(int MaxChars) const
{
    if (!FView || MaxChars <= 0)
        return {};
    const auto* Bytes = static_cast<const char*>(FView);
    const std::size_t Limit = std::min(FSize, static_cast<std::size_t>(MaxChars));
    // Example: with a block of 4096 bytes, MaxChars 64 and a NUL at offset 10, this yields 10
    // bytes. Without a NUL it stops at 64.
    const std::size_t Length = strnlen(Bytes, Limit);
    return QByteArray(Bytes, static_cast<qsizetype>(Length));
}
