#pragma once
#include <cstdint>

namespace bx {

// How a pool grows when it is empty at Get.
enum class PoolExpandRule : int32_t {
    InitSize = 0,  // spawn the pool's initial size again
    Double = 1,    // spawn as many as were ever made, doubling the count
    One = 2,       // spawn one
};

}  // namespace bx
