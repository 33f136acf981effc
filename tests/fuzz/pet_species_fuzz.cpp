// One species file of outside bytes, next to the bundled palette, eggs, icons and wardrobe: the pet
// asset check must report, never throw; the unvalidated catalog must load or refuse cleanly; and
// whatever it loads must draw every form and frame, clothed and capped, without leaving its picture.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Content/Pets/PetContentValidator.hpp"
#include "RoamCore/Display/Pets/PetPixels.hpp"
#include "tools/support/SourceDir.hpp"

namespace {

namespace fs = std::filesystem;

// A content directory with the bundled pet assets and an empty "pets" folder, made once.
const fs::path& directory() {
    static const fs::path made = [] {
        std::string pattern = (fs::temp_directory_path() / "roam-pet-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        const fs::path root = pattern;
        const fs::path bundled = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
        fs::create_directories(root / "sprites");
        fs::create_directories(root / "pets");
        for (const char* file :
             {"sprites/palette.json", "sprites/eggs.json", "sprites/icons.json", "wardrobe.json"})
            fs::copy_file(bundled / file, root / file, fs::copy_options::overwrite_existing);
        return root;
    }();
    return made;
}

void drawEverything(const roam::PetCatalog& catalog) {
    std::map<roam::WardrobeSlot, std::string> wearing;
    for (const roam::WardrobeItem& item : catalog.playerWardrobe())
        wearing.emplace(item.slot, item.id);
    for (const roam::PetDefinition& pet : catalog.all()) {
        for (const roam::PetForm form : roam::allPetForms) {
            for (const roam::PetFrame frame : roam::allPetFrames) {
                const roam::PixelBuffer bare = roam::PetPixels::frame(pet.id, frame, catalog, {.form = form});
                const roam::PixelBuffer dressed =
                    roam::PetPixels::frame(pet.id, frame, catalog,
                                           {.form = form,
                                            .identity = roam::TravellerIdentity::gourmet,
                                            .nightcap = true,
                                            .wearing = wearing,
                                            .raincoat = true});
                if (bare.pixels.size() != static_cast<std::size_t>(bare.width * bare.height) ||
                    dressed.pixels.size() != bare.pixels.size())
                    std::abort();
                (void)dressed.rgba();
            }
        }
        (void)roam::PetPixels::egg(pet.id, true, catalog);
        (void)roam::PetPixels::body(pet.id, catalog, {.form = roam::PetForm::teen});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = directory() / "pets" / "fuzz.json";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    (void)roam::ContentValidator::validatePetsWithAssets(directory());
    try {
        drawEverything(roam::PetCatalog(directory()));
    } catch (const std::exception&) {
        // Refused content is the expected answer to most inputs.
    }
    return 0;
}
