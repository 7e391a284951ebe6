// A stage that receives and emits packets.
#pragma once

#include "common/pipeline/VCDSink.h"
#include "common/pipeline/VCDSource.h"

class C_VCDOperator : public C_VCDSource, public C_VCDSink {};
