// Creation of the metadata decoders from the core's tracked allocator (source "VCDDecoder").
// Each returns null when the allocation fails; delete the result with delete.
#pragma once

#include "common/vcd/stream/VCDLayerDecoder_RTP.h"
#include "common/vcd/stream/VCDObjectDecoder.h"
#include "common/vcd/stream/VCDObjectExtensionDecoder.h"

C_VCDObjectDecoder* createVCDObjectDecoder();
C_VCDObjectExtensionDecoder* createVCDObjectExtensionDecoder();
