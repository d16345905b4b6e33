#include "engine/adnet/AdNetConfig.h"

#include "engine/core/DataDocument.h"

namespace sneak {

namespace {

// Shared by the default block and the table of both networks, so a key added here is accepted in
// all four places.
void describePlacement(DocumentBuilder<AdPlacementConfig>& b) {
    const Limit seconds = Limit::atLeast(0).atMost(3600).in("s of unscaled time");
    b.field("fill", &AdPlacementConfig::fill)
        .field("loadDelay", &AdPlacementConfig::loadDelay, seconds)
        .word("show", &AdPlacementConfig::show,
              std::vector<std::pair<std::string, AdShowOutcome>>{{"completed", AdShowOutcome::Completed},
                                                                 {"skipped", AdShowOutcome::Skipped},
                                                                 {"failed", AdShowOutcome::Failed}})
        .field("countdown", &AdPlacementConfig::countdown, seconds)
        .field("capped", &AdPlacementConfig::capped);
}

} // namespace

std::shared_ptr<const BlockDesc> AdNetConfig::description() {
    using Zendra = AdNetConfig::Zendra;
    using Kestro = AdNetConfig::Kestro;
    const Limit seconds = Limit::atLeast(0).atMost(3600).in("s of unscaled time");
    DocumentBuilder<AdNetConfig> b;
    // Ties each JSON key to the member it fills. A member without an entry here can't be set from
    // the file and keeps its initializer.
    b.field("switchPage", &AdNetConfig::switchPageAddress)
        .block("frequencyCap", &AdNetConfig::frequencyCap,
               [&](DocumentBuilder<AdFrequencyCap>& f) {
                   f.field("firstAfter", &AdFrequencyCap::firstAfter, Limit::atLeast(0).atMost(3600).in("s"))
                       .field("every", &AdFrequencyCap::every, Limit::atLeast(0).atMost(3600).in("s"));
               })
        .block("zendra", &AdNetConfig::zendra,
               [&](DocumentBuilder<Zendra>& z) {
                   // A group nests keys in the JSON only: "succeeds" and "delay" sit under
                   // "initialization" in the file but fill members of Zendra itself.
                   z.group("initialization",
                           [&](DocumentBuilder<Zendra>& i) {
                               i.field("succeeds", &Zendra::initializes)
                                   .field("delay", &Zendra::initializationDelay, seconds);
                           })
                       .block("default", &Zendra::defaults, describePlacement)
                       // Read after "default", which every entry starts from.
                       .table("placements", &Zendra::placements, describePlacement,
                              [](const Zendra& zendra) { return zendra.defaults; });
               })
        .block("kestro", &AdNetConfig::kestro, [&](DocumentBuilder<Kestro>& k) {
            k.group("initialization",
                    [&](DocumentBuilder<Kestro>& i) { i.field("delay", &Kestro::initializationDelay, seconds); })
                .block("default", &Kestro::defaults, describePlacement)
                .table("adUnits", &Kestro::adUnits, describePlacement,
                       [](const Kestro& kestro) { return kestro.defaults; });
        });
    return b.done();
}

// An unknown id gets the network's defaults, not an error. The reference points into this config,
// so it must not outlive it or be kept across a new parse into it. The map's transparent
// comparison lets the string_view be looked up without building a string.
const AdPlacementConfig& AdNetConfig::zendraPlacement(std::string_view placementId) const {
    auto it = zendra.placements.find(placementId);
    return it == zendra.placements.end() ? zendra.defaults : it->second;
}

const AdPlacementConfig& AdNetConfig::kestroAdUnit(std::string_view adUnitId) const {
    auto it = kestro.adUnits.find(adUnitId);
    return it == kestro.adUnits.end() ? kestro.defaults : it->second;
}

std::shared_ptr<const DocumentDesc> AdNetConfig::document(const std::string& path) {
    auto document = std::make_shared<DocumentDesc>();
    document->name = "ad network stand-ins";
    document->location = "adnet.json (or the file --adnet names)";
    document->path = path;
    document->root = description();
    // Loads into a config that is thrown away, so checking a file reports its problems without
    // touching settings in use.
    document->check = [](const std::string& file) {
        LoadResult result;
        AdNetConfig config;
        loadFile(file, config, result);
        return result;
    };
    return document;
}

bool AdNetConfig::parse(std::string_view text, const std::string& source, AdNetConfig& out, LoadResult& result) {
    nlohmann::json doc;
    if (!parseJsonText(text, source, doc, result)) return false;
    // The caller's result may already hold errors from other files, so success means that none
    // were added here, not that the list is empty.
    const size_t before = result.errors.size();
    // Starts from the member initializers and not from the old contents of out, so a key missing
    // from the text falls back to its built-in default.
    AdNetConfig c;
    DocumentContext ctx(source, result);
    ctx.run([&](LoadContext& context) { document_detail::readBlock(&c, *description(), doc, context); });
    if (result.errors.size() != before) return false;
    out = std::move(c);
    return true;
}

bool AdNetConfig::loadFile(const std::string& path, AdNetConfig& out, LoadResult& result) {
    // A few hundred bytes; a file far larger is not this configuration.
    constexpr size_t kMaxConfigBytes = 256u << 10;
    std::string text, why;
    // The reason for a failed read becomes the error sentence, and out stays as it was.
    if (readDataFile(path, kMaxConfigBytes, text, why) != DataFileStatus::Ok) {
        result.errors.push_back(why);
        return false;
    }
    return parse(text, path, out, result);
}

} // namespace sneak
