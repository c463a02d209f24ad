// A picture whose decode runs out of memory, at whichever of its allocations that happens:
// the decode fails, and the engine's picture budget is whole again. This program's own
// operator new fails the allocation chosen, as one fails once the 32-bit process's memory
// is spent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "DecodePool.h"
#include "ImageDecoder.h"
#include "PngFile.h"

namespace {

// Counts down this thread's allocations; the one that brings it to 0 fails. 0: none fails.
thread_local int t_allocationsUntilFailure = 0;

}  // namespace

void* operator new(size_t size) {
    if (t_allocationsUntilFailure > 0 && --t_allocationsUntilFailure == 0) throw std::bad_alloc();
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}

namespace {

TEST(ImageDecoderOutOfMemory, ADecodeThatRunsOutOfMemoryGivesItsRoomBack) {
    const long long kBudget = 1 << 20;
    const std::string png = TestPng::Solid(64, 64, 8, 6, "\x40\x80\xc0\xff");
    const auto budget = std::make_shared<engine::ImageBudget>(kBudget);
    int failed = 0;
    // The first allocation fails, then the second, and so on, until the decode needs none
    // beyond the one chosen.
    for (int n = 1;; ++n) {
        t_allocationsUntilFailure = n;
        std::shared_ptr<const engine::DecodedImage> image;
        bool threw = false;
        try {
            image = engine::DecodeImage(png, budget);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        const bool allocationFailed = t_allocationsUntilFailure == 0;
        t_allocationsUntilFailure = 0;
        if (!allocationFailed) {
            ASSERT_NE(nullptr, image);
            EXPECT_EQ(64, image->width);
            EXPECT_EQ(0xff4080c0u, image->pixels[0]);
            image.reset();
            EXPECT_EQ(kBudget, budget->Left());
            break;
        }
        ++failed;
        EXPECT_TRUE(threw || image == nullptr) << "allocation " << n;
        image.reset();
        EXPECT_EQ(kBudget, budget->Left()) << "allocation " << n;
    }
    // Its place in the pool, the picture and its pixels at least.
    EXPECT_GE(failed, 3);
}

}  // namespace
