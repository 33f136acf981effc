#!/usr/bin/env node
// Write sources/city-zones.tsv: the time zone of every city the catalog can hold, found in the time-zone
// boundary data by the city's position, so the clock a letter or a note tells is the one kept there now.
//
// The gazetteer's own zones are a snapshot from before several zones split off (Bali was filed under
// Jakarta, Saratov under Moscow); the boundary data follows the time-zone database's current zones. The
// comprehensive data product is used, which keeps a zone of its own for each country and each region with
// its own history (Broken Hill apart from Adelaide), so the country of the zone matches the city's.
//
//     cd tools/world/.work && npm install geo-tz@8.1.10 && cd ../../..
//     node tools/world/make_zones.mjs            # writes sources/city-zones.tsv and world/city-zones.tsv
//
// A city whose point falls in the sea (a harbour city placed off its shore) takes the zone of the nearest
// land within 5 km; one in a disputed area, where the data lists two zones, takes the zone of its own
// country by the zone table. The script stops, naming the city, when neither settles it.

import { createRequire } from "node:module";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "..", "..");
const content = path.join(root, "Resources", "Content");
const out = path.join(here, "sources", "city-zones.tsv");
const require = createRequire(path.join(here, ".work", "package.json"));
const { find } = require("geo-tz/all");

function readTsv(file) {
  const [header, ...lines] = fs.readFileSync(file, "utf8").split("\n").filter((line) => line.trim());
  const names = header.split("\t");
  return lines.map((line) => Object.fromEntries(line.split("\t").map((value, at) => [names[at], value])));
}

// The active cities as the catalog merges them: an authored file takes the place of its table row.
function readCities() {
  const cities = new Map();
  for (const row of readTsv(path.join(content, "world", "cities.tsv")))
    cities.set(row.id, { id: row.id, wikidata: row.id.toLowerCase(), lat: +row.lat, lon: +row.lon,
                         cc: row.countryCode });
  const dir = path.join(content, "cities");
  for (const name of fs.readdirSync(dir).filter((n) => n.endsWith(".json")).sort()) {
    const city = JSON.parse(fs.readFileSync(path.join(dir, name), "utf8"));
    const wikidata = (city.wikidata || "").toLowerCase();
    for (const [key, other] of [...cities])
      if (key === city.id || (wikidata && other.wikidata === wikidata)) cities.delete(key);
    if (city.status === "active")
      cities.set(city.id, { id: city.id, wikidata: wikidata || city.id.toLowerCase(), lat: city.lat,
                            lon: city.lon, cc: city.countryCode });
  }
  return cities;
}

// Country code -> the zones the time-zone database lists for it (zone.tab knows every country).
function zonesByCountry() {
  const zones = new Map();
  for (const table of ["/usr/share/zoneinfo/zone.tab", "/usr/share/zoneinfo/zone1970.tab"])
    for (const line of fs.readFileSync(table, "utf8").split("\n")) {
      if (!line || line.startsWith("#")) continue;
      const [codes, , zone] = line.split("\t");
      for (const code of codes.split(",")) {
        if (!zones.has(code)) zones.set(code, new Set());
        zones.get(code).add(zone);
      }
    }
  return zones;
}

const onLand = (zones) => zones.filter((zone) => !zone.startsWith("Etc/"));

// The land zones around a point at sea: a ring of points 1 to 5 km out, nearest first.
function nearestLand(lat, lon) {
  for (let km = 1; km <= 5; ++km) {
    const found = new Set();
    for (let bearing = 0; bearing < 360; bearing += 15) {
      const b = (bearing * Math.PI) / 180;
      const dLat = (km / 111.32) * Math.cos(b);
      const dLon = (km / (111.32 * Math.cos((lat * Math.PI) / 180))) * Math.sin(b);
      for (const zone of onLand(find(lat + dLat, lon + dLon))) found.add(zone);
    }
    if (found.size) return [...found];
  }
  return [];
}

function zoneOf(city, countryZones) {
  let zones = onLand(find(city.lat, city.lon));
  if (!zones.length) zones = nearestLand(city.lat, city.lon);
  const own = countryZones.get(city.cc) || new Set();
  if (zones.length > 1) zones = zones.filter((zone) => own.has(zone));
  // China keeps one clock by law; Xinjiang's own clock, which the data lists beside it, is not official.
  if (city.cc === "CN" && zones.includes("Asia/Shanghai")) zones = ["Asia/Shanghai"];
  if (zones.length !== 1)
    throw new Error(`${city.id} (${city.lat}, ${city.lon}): the boundary data gives ${zones.join(", ") || "no zone"}`);
  if (!fs.existsSync(path.join("/usr/share/zoneinfo", zones[0])))
    throw new Error(`${city.id}: ${zones[0]} is not in the installed time-zone database`);
  return zones[0];
}

const countryZones = zonesByCountry();
const rows = [];
const faults = [];
for (const city of [...readCities().values()].sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0))) {
  try {
    rows.push(`${city.id}\t${zoneOf(city, countryZones)}`);
  } catch (error) {
    faults.push(error.message);
  }
}
if (faults.length) {
  console.error(faults.join("\n"));
  process.exit(1);
}
// The application reads the same table to know which cities keep the reader's own clock.
const bundled = path.join(content, "world", "city-zones.tsv");
for (const file of [out, bundled]) {
  fs.writeFileSync(file, "id\ttimezone\n" + rows.join("\n") + "\n");
  console.log(`${rows.length} city zones written to ${path.relative(root, file)}`);
}
