// The libjpeg error bridge: what libjpeg says as it fails is kept and the
// guard's setjmp is returned to; warnings and traces end the work only as
// the bridge's owner says.
#include "host/pictures/jpeg/jpeg_errors.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

namespace {

struct Decoder {
    jpeg_decompress_struct cinfo = {};
    kzhost::JpegErrors errors;
    int told = 0;  // the failures the owner was told of
    bool created = false;
};

void Told(j_common_ptr cinfo) { ++static_cast<Decoder*>(cinfo->client_data)->told; }
bool EndOfDataFails(int code) { return code == JWRN_JPEG_EOF; }

// Guards as the reader and writer do: no object with a destructor here.
bool GuardedCreate(Decoder* d) {
    if (setjmp(d->errors.jump)) return false;
    jpeg_create_decompress(&d->cinfo);
    d->created = true;
    return true;
}
bool GuardedReadHeader(Decoder* d) {
    if (setjmp(d->errors.jump)) return false;
    jpeg_read_header(&d->cinfo, TRUE);
    return true;
}
bool GuardedMessage(Decoder* d, int code, int level) {
    if (setjmp(d->errors.jump)) return false;
    d->cinfo.err->msg_code = code;
    (*d->cinfo.err->emit_message)(reinterpret_cast<j_common_ptr>(&d->cinfo), level);
    return true;
}

class JpegErrorBridge : public ::testing::Test {
protected:
    void SetUp() override {
        kzhost::AttachJpegErrors(reinterpret_cast<j_common_ptr>(&d.cinfo), &d.errors);
        d.errors.onFailure = Told;
        d.cinfo.client_data = &d;
        ASSERT_TRUE(GuardedCreate(&d));
    }
    void TearDown() override {
        if (d.created) jpeg_destroy_decompress(&d.cinfo);
    }
    Decoder d;
};

TEST_F(JpegErrorBridge, AnErrorIsKeptWithItsWordsAndReturnsToTheGuard) {
    static const unsigned char kNotJpeg[] = {'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'};
    jpeg_mem_src(&d.cinfo, kNotJpeg, sizeof kNotJpeg);
    EXPECT_FALSE(GuardedReadHeader(&d));
    EXPECT_EQ(d.told, 1);
    EXPECT_EQ(d.errors.message.code, JERR_NO_SOI);
    EXPECT_EQ(d.errors.message.parameters[0], 'n');
    EXPECT_EQ(d.errors.message.parameters[1], 'o');
    EXPECT_EQ(std::string(d.errors.message.text), "Not a JPEG file: starts with 0x6e 0x6f");
}

TEST_F(JpegErrorBridge, OnlyTheWarningsItsOwnerNamesFail) {
    struct Case {
        bool (*warningFails)(int);
        int code;
        int level;  // -1 a warning, 0 and above a trace
        bool fails;
    };
    const Case cases[] = {
        {nullptr, JWRN_JPEG_EOF, -1, false},
        {EndOfDataFails, JWRN_JPEG_EOF, -1, true},
        {EndOfDataFails, JWRN_HIT_MARKER, -1, false},
        {EndOfDataFails, JWRN_JPEG_EOF, 0, false},
        {EndOfDataFails, JWRN_JPEG_EOF, 1, false},
    };
    for (const Case& c : cases) {
        d.told = 0;
        d.errors.message.code = 0;
        d.errors.warningFails = c.warningFails;
        const bool returned = GuardedMessage(&d, c.code, c.level);
        EXPECT_EQ(returned, !c.fails) << c.code << " at level " << c.level;
        EXPECT_EQ(d.told, c.fails ? 1 : 0);
        EXPECT_EQ(d.errors.message.code, c.fails ? c.code : 0);
    }
}

}  // namespace
