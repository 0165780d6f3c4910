/*
 * Helpers that build Steam folders on disk for the App's tests: a loginusers.vdf text, raw file
 * writes and reads, an avatar's path, and avatar images. The same size and noise always give the
 * same pixels.
 */
#include "app_test_support.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "image/png_encode.h"

namespace velmora::test {

std::string login_users_text(const std::vector<LoginRecord>& records) {
    // Each record becomes one tab-indented block under "users", with LF line ends; PersonaName is
    // the account name plus " persona", and every record gets the same Timestamp. No records gives
    // just the empty users block.
    std::string text = "\"users\"\n{\n";
    for (const auto& record : records) {
        text += "\t\"" + record.steam_id64 + "\"\n\t{\n";
        text += "\t\t\"AccountName\"\t\t\"" + record.account_name + "\"\n";
        text += "\t\t\"PersonaName\"\t\t\"" + record.account_name + " persona\"\n";
        text += "\t\t\"RememberPassword\"\t\t\"" + record.remember_password + "\"\n";
        text += "\t\t\"MostRecent\"\t\t\"" + record.most_recent + "\"\n";
        text += "\t\t\"Timestamp\"\t\t\"1700000000\"\n\t}\n";
    }
    return text + "}\n";
}

void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    // Parent folders are made first and the file is truncated, so writing a shorter file to the
    // same path leaves none of the earlier one's tail.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void write_file(const std::filesystem::path& path, std::string_view text) {
    write_file(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Bytes read_whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path avatar_file(const std::filesystem::path& steam_dir, std::string_view steam_id64) {
    // The id's bytes are widened one by one into wide characters, which keeps a digit id as it is.
    return steam_dir / L"config" / L"avatarcache" / (std::wstring(steam_id64.begin(), steam_id64.end()) + L".png");
}

RgbaImage pattern_image(std::uint32_t width, std::uint32_t height, std::uint32_t noise) {
    RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
    // The state advances once per pixel, even when noise is 0; its top byte modulo noise gives an
    // offset below noise, e.g. top byte 200 with noise 48 gives 8.
    std::uint32_t state = 0x9E3779B9u;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* pixel = &image.pixels[(std::size_t{y} * width + x) * 4];
            state = state * 1664525u + 1013904223u;
            const std::uint32_t offset = noise == 0 ? 0 : (state >> 24) % noise;
            // Red rises with x and green with y: for width 4, x = 3 gives 765 / 4 = 191 before the
            // offset; sums above 255 wrap.
            pixel[0] = static_cast<std::uint8_t>((x * 255 / std::max(width, 1u) + offset) & 0xFF);
            pixel[1] = static_cast<std::uint8_t>((y * 255 / std::max(height, 1u) + offset) & 0xFF);
            pixel[2] = static_cast<std::uint8_t>(((x + y) * 2 + offset) & 0xFF);
            pixel[3] = 255;
        }
    }
    return image;
}

Bytes png_of(const RgbaImage& image) { return encode_png(image).value(); }

}  // namespace velmora::test
