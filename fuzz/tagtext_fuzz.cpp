// Tag texts: decoding what a tag holds (any 30 bytes, or a reply of any length) and building the
// bytes for a typed text (any UTF-8 or non-UTF-8 input) for every kind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzDriver.h"
#include "tagwriter/core/TagCharset.h"
#include "tagwriter/core/TagText.h"

using namespace tw;
using namespace tw::tagwriter;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string tag = TagTextFromReply(data, static_cast<int32_t>(size));
    fuzz::Check(tag.size() == kTagLength);
    const TagContent content = DecodeTag(tag);
    TagKindText(content.kind);
    TagBytesToUtf8(content.text);
    DecodeTag(text);
    KindOfTag(text);
    TrimTagText(text);
    const uint32_t id = BaseStationId(text);
    fuzz::Check(id <= kBaseIdMax);
    fuzz::Check(FormatBaseId(id).size() == kBaseIdDigits);
    fuzz::Check(BaseStationId(EncodeBaseStation(id)) == id);

    Utf8Length(text);
    Utf8ToTagBytes(text);
    for (TagKind kind : {TagKind::Name, TagKind::Team, TagKind::BaseStation, TagKind::Unknown}) {
        const TagWriteText w = BuildTagText(kind, text);
        if (w.ok()) {
            fuzz::Check(w.bytes.size() <= kTagLength);
            // What is written decodes to the kind it was built for.
            if (kind != TagKind::Unknown) fuzz::Check(DecodeTag(w.bytes).kind == kind);
        }
    }
    return 0;
}
