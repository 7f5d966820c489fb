// The parts of the handheld layer that more than one thread reaches: the tick clock (the game's thread and SDL's
// audio thread read it while tests move it) and the GDI emulation's handle table. Run also under ThreadSanitizer.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/testing.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "tests/support/harness.h"

namespace {

class ThreadsTest : public harness::DeviceTest {};

// The fake clock moves by every Sleep, whichever thread sleeps, and readers never see it go back.
TEST_F(ThreadsTest, TheFakeClockAddsEverySleepAndNeverGoesBack)
{
    const DWORD start = GetTickCount();
    std::atomic<bool> done{false};
    std::atomic<int> backwards{0};
    std::thread reader([&] {
        DWORD last = GetTickCount();
        while (!done.load()) {
            const DWORD now = GetTickCount();
            backwards += now < last;
            last = now;
        }
    });
    std::vector<std::thread> sleepers;
    for (int t = 0; t < 4; ++t) {
        sleepers.emplace_back([] {
            for (int i = 0; i < 1000; ++i) {
                Sleep(3);
            }
        });
    }
    for (std::thread& s : sleepers) {
        s.join();
    }
    done = true;
    reader.join();
    EXPECT_EQ(GetTickCount() - start, DWORD(4 * 1000 * 3));
    EXPECT_EQ(backwards.load(), 0);
}

// Threads making, selecting, blitting and deleting their own bitmaps get distinct handles and their own pixels.
TEST_F(ThreadsTest, GdiHandlesStayApartAcrossThreads)
{
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&wrong, t] {
            for (int i = 0; i < 200; ++i) {
                BITMAPINFO info = {};
                info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
                info.bmiHeader.biWidth = 4;
                info.bmiHeader.biHeight = -2;
                info.bmiHeader.biPlanes = 1;
                info.bmiHeader.biBitCount = 16;
                info.bmiHeader.biCompression = BI_BITFIELDS;
                info.bmiColors[0] = 0xF800;
                info.bmiColors[1] = 0x07E0;
                info.bmiColors[2] = 0x001F;
                void* fromBits = nullptr;
                void* toBits = nullptr;
                HBITMAP from = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &fromBits, nullptr, 0);
                HBITMAP to = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &toBits, nullptr, 0);
                if (!from || !to) {
                    ++wrong;
                    continue;
                }
                const uint16_t mark = static_cast<uint16_t>(t * 1000 + i);
                std::memcpy(fromBits, &mark, 2);
                HDC screen = GetDC(nullptr);
                HDC toDc = CreateCompatibleDC(screen);
                HDC fromDc = CreateCompatibleDC(screen);
                ReleaseDC(nullptr, screen);
                HGDIOBJ oldTo = SelectObject(toDc, to);
                HGDIOBJ oldFrom = SelectObject(fromDc, from);
                if (!BitBlt(toDc, 0, 0, 4, 2, fromDc, 0, 0, SRCCOPY)) {
                    ++wrong;
                }
                SelectObject(toDc, oldTo);
                SelectObject(fromDc, oldFrom);
                DeleteDC(toDc);
                DeleteDC(fromDc);
                uint16_t got = 0;
                std::memcpy(&got, toBits, 2);
                wrong += got != mark;
                wrong += !DeleteObject(from) || !DeleteObject(to);
            }
        });
    }
    for (std::thread& w : workers) {
        w.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
