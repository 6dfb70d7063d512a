#!/usr/bin/env python3
"""Joins the web-font subsets of one typeface back into a single TrueType font.

The web packages of the handwriting font ship it only as slices (one file per
unicode range), each cut from the same original font by the same subsetter. Every
slice keeps the original glyph names, so a glyph is identified by its name across
slices: the merge takes each named glyph once, checks that every slice that carries
it agrees on its outline and metrics, and joins the character maps and the glyph
substitutions. A slice's substitution lookups are the original lookups restricted to
the slice's glyphs; the union over all slices restores them for every glyph the merged
font has.

Usage: merge_font_subsets.py FILES_DIR OUT.ttf
FILES_DIR holds the slices as .woff2 (or .woff) files.
"""

import copy as copy_module
import pathlib
import sys

from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable


class MergeError(Exception):
    pass


def load_slices(folder):
    paths = sorted(folder.glob("*.woff2")) or sorted(folder.glob("*.woff"))
    if not paths:
        raise MergeError(f"no .woff2 or .woff files in {folder}")
    return [(p.name, TTFont(p)) for p in paths]


def glyph_signature(glyf, name):
    """What makes two copies of a glyph the same drawing: points, contours, components,
    instructions. Bounding boxes are left out: the compiler recomputes them."""
    g = glyf[name]
    if g.isComposite():
        comps = tuple(
            (c.glyphName, getattr(c, "x", 0), getattr(c, "y", 0), c.flags & ~0x0020,
             tuple(map(tuple, c.transform)) if hasattr(c, "transform") else None)
            for c in g.components)
        return ("composite", comps, _program(g))
    if g.numberOfContours == 0:
        return ("empty",)
    coords, ends, flags = g.getCoordinates(glyf)
    return ("simple", tuple(coords), tuple(ends), tuple(f & 1 for f in flags), _program(g))


def _program(g):
    return bytes(g.program.getBytecode()) if hasattr(g, "program") else b""


def check_shared_tables(slices):
    """Fields the merge takes from one slice must be the same in all of them."""
    fields = {
        "head": ["unitsPerEm", "fontRevision", "macStyle", "created"],
        "hhea": ["ascent", "descent", "lineGap"],
        "vhea": ["ascent", "descent", "lineGap"],
        "OS/2": ["usWeightClass", "fsSelection", "sTypoAscender", "sTypoDescender",
                 "sTypoLineGap", "usWinAscent", "usWinDescent", "sxHeight", "sCapHeight",
                 "ulCodePageRange1", "ulCodePageRange2"],
        "post": ["italicAngle", "underlinePosition", "underlineThickness", "isFixedPitch"],
    }
    first_name, first = slices[0]
    for tag, names in fields.items():
        for name, font in slices[1:]:
            if (tag in font) != (tag in first):
                raise MergeError(f"{name} and {first_name} differ in having table {tag}")
            if tag not in font:
                continue
            for f in names:
                a, b = getattr(first[tag], f), getattr(font[tag], f)
                if a != b:
                    raise MergeError(f"{tag}.{f} differs: {first_name} {a}, {name} {b}")
    family = {font["name"].getDebugName(1) for _, font in slices}
    if len(family) != 1:
        raise MergeError(f"slices name different families: {sorted(family)}")
    tables = {tuple(sorted(font.keys())) for _, font in slices}
    if len(tables) != 1:
        raise MergeError("slices carry different sets of tables")
    unsupported = set(first.keys()) - {
        "GlyphOrder", "head", "hhea", "maxp", "OS/2", "hmtx", "cmap", "glyf", "loca",
        "post", "name", "gasp", "vhea", "vmtx", "GSUB"}
    if unsupported:
        raise MergeError(f"tables this merge does not join: {sorted(unsupported)}")


def collect_glyphs(slices):
    order, glyphs, hmtx, vmtx, signature = [], {}, {}, {}, {}
    for name, font in slices:
        glyf = font["glyf"]
        for g in font.getGlyphOrder():
            sig = glyph_signature(glyf, g)
            h = font["hmtx"][g]
            v = font["vmtx"][g] if "vmtx" in font else None
            if g in glyphs:
                if signature[g] != sig:
                    raise MergeError(f"glyph {g} is drawn differently in {name}")
                if hmtx[g] != h or vmtx[g] != v:
                    raise MergeError(f"glyph {g} has other metrics in {name}")
                continue
            order.append(g)
            glyphs[g] = glyf[g]
            hmtx[g], vmtx[g], signature[g] = h, v, sig
    if order[0] != ".notdef":
        raise MergeError("the first slice does not start with .notdef")
    return order, glyphs, hmtx, vmtx


def collect_cmap(slices):
    cmap = {}
    for name, font in slices:
        for cp, g in font.getBestCmap().items():
            if cmap.setdefault(cp, g) != g:
                raise MergeError(f"U+{cp:04X} maps to {cmap[cp]} and, in {name}, to {g}")
    return cmap


def build_cmap(cmap):
    table = newTable("cmap")
    table.tableVersion = 0
    table.tables = []
    bmp = {cp: g for cp, g in cmap.items() if cp <= 0xFFFF}
    for platform, encoding, fmt, mapping in (
            (0, 3, 4, bmp), (3, 1, 4, bmp), (0, 4, 12, cmap), (3, 10, 12, cmap)):
        if fmt == 12 and len(mapping) == len(bmp):
            continue
        sub = CmapSubtable.newSubtable(fmt)
        sub.platformID, sub.platEncID, sub.language = platform, encoding, 0
        sub.cmap = dict(mapping)
        table.tables.append(sub)
    return table


# --- substitutions -------------------------------------------------------------------
#
# The substitutions are joined as objects: a feature holds its lookups, a language
# system its features, a chained rule the lookup it calls. Indices are assigned once, when
# the joined table is written, so lookups and features taken over from a slice can be
# inserted where they belong.

# Position of each glyph in the merged font: coverage tables list glyphs in glyph order.
glyph_rank = {}


def chain_records(lookup):
    for st in lookup.SubTable:
        yield from getattr(st, "SubstLookupRecord", None) or []
        for rs in getattr(st, "ChainSubRuleSet", None) or []:
            for rule in rs.ChainSubRule:
                yield from rule.SubstLookupRecord


def nested_indices(lookup):
    seen = []
    for r in chain_records(lookup):
        if r.LookupListIndex not in seen:
            seen.append(r.LookupListIndex)
    return seen


class Feature:
    def __init__(self, tag, lookups):
        self.tag, self.lookups = tag, lookups


class Substitutions:
    def __init__(self, table):
        if table.ScriptList is None or table.FeatureList is None or table.LookupList is None:
            raise MergeError("a slice has an incomplete GSUB table")
        self.table = table
        self.lookups = list(table.LookupList.Lookup)
        for lookup in self.lookups:
            for r in chain_records(lookup):
                r.target = self.lookups[r.LookupListIndex]
        self.features = [Feature(fr.FeatureTag, [self.lookups[i] for i in fr.Feature.LookupListIndex])
                         for fr in table.FeatureList.FeatureRecord]
        self.systems = {}
        for sr in table.ScriptList.ScriptRecord:
            systems = [("dflt", sr.Script.DefaultLangSys)] if sr.Script.DefaultLangSys else []
            systems += [(lr.LangSysTag, lr.LangSys) for lr in sr.Script.LangSysRecord]
            for lang, ls in systems:
                if ls.ReqFeatureIndex != 0xFFFF:
                    raise MergeError("required features are not joined")
                self.systems[(sr.ScriptTag, lang)] = [self.features[i] for i in ls.FeatureIndex]

    def users(self, feature):
        return {key for key, features in self.systems.items() if feature in features}

    def write(self):
        t = self.table
        features = sorted(self.features, key=lambda f: f.tag)
        lookup_index = {id(l): i for i, l in enumerate(self.lookups)}
        feature_index = {id(f): i for i, f in enumerate(features)}
        for lookup in self.lookups:
            for r in chain_records(lookup):
                r.LookupListIndex = lookup_index[id(r.target)]
                del r.target
        t.LookupList.Lookup = self.lookups
        t.LookupList.LookupCount = len(self.lookups)
        records = []
        for f in features:
            fr = otTables.FeatureRecord()
            fr.FeatureTag = f.tag
            fr.Feature = otTables.Feature()
            fr.Feature.FeatureParams = None
            fr.Feature.LookupListIndex = [lookup_index[id(l)] for l in f.lookups]
            fr.Feature.LookupCount = len(f.lookups)
            records.append(fr)
        t.FeatureList.FeatureRecord = records
        t.FeatureList.FeatureCount = len(records)
        scripts = []
        for script in sorted({s for s, _ in self.systems}):
            sr = otTables.ScriptRecord()
            sr.ScriptTag = script
            sr.Script = otTables.Script()
            sr.Script.DefaultLangSys = None
            sr.Script.LangSysRecord = []
            for (s, lang), fs in sorted(self.systems.items()):
                if s != script:
                    continue
                ls = otTables.LangSys()
                ls.LookupOrder = None
                ls.ReqFeatureIndex = 0xFFFF
                ls.FeatureIndex = sorted(feature_index[id(f)] for f in fs)
                ls.FeatureCount = len(ls.FeatureIndex)
                if lang == "dflt":
                    sr.Script.DefaultLangSys = ls
                else:
                    lr = otTables.LangSysRecord()
                    lr.LangSysTag = lang
                    lr.LangSys = ls
                    sr.Script.LangSysRecord.append(lr)
            sr.Script.LangSysCount = len(sr.Script.LangSysRecord)
            scripts.append(sr)
        t.ScriptList.ScriptRecord = scripts
        t.ScriptList.ScriptCount = len(scripts)

    def absorb(self, part_table, where):
        """Joins one slice's substitutions into these."""
        part = Substitutions(part_table)
        mapping = {}  # id of a slice lookup -> our lookup

        def bind(pl, bl):
            if mapping.setdefault(id(pl), bl) is not bl:
                raise MergeError(f"{where}: a lookup matches two lookups of the base")
            if pl.LookupType != bl.LookupType or pl.LookupFlag != bl.LookupFlag:
                raise MergeError(f"{where}: a lookup is not of the kind of its base lookup")
            pn, bn = nested_indices(pl), nested_indices(bl)
            if len(pn) == len(bn):
                for a, b in zip(pn, bn):
                    bind(part.lookups[a], self.lookups[b])
            elif len(pn) > len(bn):
                raise MergeError(f"{where}: a lookup calls more lookups than its base lookup")

        # A feature of the slice is one of ours when both have the tag and are used by a
        # common language system; the slices keep only the systems they need.
        new_features = []
        feature_map = {}
        for pf in part.features:
            users = part.users(pf)
            matches = [f for f in self.features if f.tag == pf.tag and self.users(f) & users]
            if len(matches) > 1:
                raise MergeError(f"{where}: feature {pf.tag} matches {len(matches)} features")
            if not matches:
                new_features.append(pf)
                continue
            bf = matches[0]
            feature_map[id(pf)] = bf
            if len(pf.lookups) != len(bf.lookups):
                raise MergeError(f"{where}: feature {pf.tag} has another number of lookups")
            for pl, bl in zip(pf.lookups, bf.lookups):
                bind(pl, bl)

        # Lookups we do not have yet go in after the one the slice has before them, so
        # the order in which lookups apply stays the original's.
        added = []
        last = -1
        for pl in part.lookups:
            if id(pl) in mapping:
                last = next(i for i, l in enumerate(self.lookups) if l is mapping[id(pl)])
                continue
            copy = copy_module.deepcopy(pl)
            self.lookups.insert(last + 1, copy)
            last += 1
            mapping[id(pl)] = copy
            added.append((pl, copy))
        for pl, copy in added:
            for pr, cr in zip(chain_records(pl), chain_records(copy)):
                cr.target = mapping[id(pr.target)]
        for pl in part.lookups:
            bl = mapping[id(pl)]
            if any(bl is c for _, c in added):
                continue
            merge_lookup(bl, pl, lambda r: mapping[id(r.target)], where)

        for pf in new_features:
            nf = Feature(pf.tag, [mapping[id(l)] for l in pf.lookups])
            self.features.append(nf)
            feature_map[id(pf)] = nf
        for key, pfs in part.systems.items():
            mine = [feature_map[id(f)] for f in pfs]
            if key not in self.systems:
                # A language system that only this slice shows also has the features of
                # its script's default system, which the slice may have dropped.
                default = self.systems.get((key[0], "dflt"), [])
                self.systems[key] = list(default)
            for f in mine:
                if f not in self.systems[key]:
                    self.systems[key].append(f)


def union_coverage(into, extra):
    glyphs = set(into.glyphs) | set(extra.glyphs)
    into.glyphs = sorted(glyphs, key=glyph_rank.__getitem__)


def chain_shape(st, target_of):
    records = tuple((r.SequenceIndex, id(target_of(r))) for r in st.SubstLookupRecord)
    return (len(st.BacktrackCoverage), len(st.InputCoverage), len(st.LookAheadCoverage), records)


def rule_key(rule, target_of):
    return (tuple(rule.Backtrack), tuple(rule.Input), tuple(rule.LookAhead),
            tuple((r.SequenceIndex, id(target_of(r))) for r in rule.SubstLookupRecord))


def adopt(st, target_of):
    """A copy of a slice's subtable whose chained rules call our lookups."""
    copy = copy_module.deepcopy(st)
    originals = list(getattr(st, "SubstLookupRecord", None) or [])
    for rs in getattr(st, "ChainSubRuleSet", None) or []:
        for rule in rs.ChainSubRule:
            originals += rule.SubstLookupRecord
    copies = list(getattr(copy, "SubstLookupRecord", None) or [])
    for rs in getattr(copy, "ChainSubRuleSet", None) or []:
        for rule in rs.ChainSubRule:
            copies += rule.SubstLookupRecord
    for o, c in zip(originals, copies):
        c.target = target_of(o)
    return copy


def merge_lookup(base_lookup, part_lookup, target_of, where):
    """Joins a slice's lookup into the base lookup it restricts: the union of their rules."""
    kind = base_lookup.LookupType
    own = lambda r: r.target  # noqa: E731
    if kind == 1:
        target = base_lookup.SubTable[0]
        for st in base_lookup.SubTable[1:] + part_lookup.SubTable:
            for src, dst in st.mapping.items():
                if target.mapping.setdefault(src, dst) != dst:
                    raise MergeError(f"{where}: {src} is replaced by {target.mapping[src]} and by {dst}")
        base_lookup.SubTable = [target]
        base_lookup.SubTableCount = 1
    elif kind == 4:
        target = base_lookup.SubTable[0]
        for st in base_lookup.SubTable[1:] + part_lookup.SubTable:
            for first, ligs in st.ligatures.items():
                have = target.ligatures.setdefault(first, [])
                known = {tuple(l.Component): l.LigGlyph for l in have}
                for lig in ligs:
                    comp = tuple(lig.Component)
                    if comp in known:
                        if known[comp] != lig.LigGlyph:
                            raise MergeError(f"{where}: ligature {first} {comp} differs")
                        continue
                    have.append(lig)
                    known[comp] = lig.LigGlyph
        for ligs in target.ligatures.values():
            # Longer sequences first, or a prefix would always win.
            ligs.sort(key=lambda l: -len(l.Component))
        base_lookup.SubTable = [target]
        base_lookup.SubTableCount = 1
    elif kind == 6:
        for st in part_lookup.SubTable:
            if st.Format == 3:
                shape = chain_shape(st, target_of)
                matches = [b for b in base_lookup.SubTable
                           if b.Format == 3 and chain_shape(b, own) == shape]
                if len(matches) > 1:
                    raise MergeError(f"{where}: a chained rule matches {len(matches)} rules")
                if not matches:
                    base_lookup.SubTable.append(adopt(st, target_of))
                    continue
                b = matches[0]
                for into, extra in zip(
                        b.BacktrackCoverage + b.InputCoverage + b.LookAheadCoverage,
                        st.BacktrackCoverage + st.InputCoverage + st.LookAheadCoverage):
                    union_coverage(into, extra)
            elif st.Format == 1:
                matches = [b for b in base_lookup.SubTable if b.Format == 1]
                if len(matches) > 1:
                    raise MergeError(f"{where}: glyph-chained rules in several subtables")
                if not matches:
                    base_lookup.SubTable.append(adopt(st, target_of))
                    continue
                b = matches[0]
                rules = dict(zip(b.Coverage.glyphs, b.ChainSubRuleSet))
                theirs = adopt(st, target_of)
                for g, rs in zip(theirs.Coverage.glyphs, theirs.ChainSubRuleSet):
                    if g not in rules:
                        rules[g] = rs
                        continue
                    have = {rule_key(r, own) for r in rules[g].ChainSubRule}
                    for rule in rs.ChainSubRule:
                        if rule_key(rule, own) not in have:
                            rules[g].ChainSubRule.append(rule)
                    rules[g].ChainSubRuleCount = len(rules[g].ChainSubRule)
                glyphs = sorted(rules, key=glyph_rank.__getitem__)
                b.Coverage.glyphs = glyphs
                b.ChainSubRuleSet = [rules[g] for g in glyphs]
                b.ChainSubRuleSetCount = len(glyphs)
            else:
                raise MergeError(f"{where}: chained rules of format {st.Format} are not joined")
        base_lookup.SubTableCount = len(base_lookup.SubTable)
    else:
        raise MergeError(f"{where}: lookups of type {kind} are not joined")


def merge_gsub(slices):
    """The first slice's substitutions, joined with every other slice's."""
    joined = Substitutions(slices[0][1]["GSUB"].table)
    for name, font in slices[1:]:
        joined.absorb(font["GSUB"].table, name)
    joined.write()


# --- the font ------------------------------------------------------------------------

def merge(folder, out_path):
    slices = load_slices(folder)
    check_shared_tables(slices)
    # The slice with the most substitution lookups holds the whole feature structure;
    # the others are matched against it.
    base_index = max(range(len(slices)),
                     key=lambda i: (len(slices[i][1]["GSUB"].table.LookupList.Lookup),
                                    len(slices[i][1].getGlyphOrder())))
    slices.insert(0, slices.pop(base_index))
    order, glyphs, hmtx, vmtx = collect_glyphs(slices)
    glyph_rank.clear()
    glyph_rank.update({g: i for i, g in enumerate(order)})
    cmap = collect_cmap(slices)
    merge_gsub(slices)

    font = slices[0][1]
    font.flavor = None
    font.setGlyphOrder(order)
    glyf = font["glyf"]
    glyf.glyphOrder = order
    glyf.glyphs = glyphs
    font["hmtx"].metrics = hmtx
    if "vmtx" in font:
        font["vmtx"].metrics = vmtx
    font["cmap"] = build_cmap(cmap)
    font["post"].formatType = 2.0
    font["post"].extraNames = []
    font["post"].mapping = {}
    font["maxp"].numGlyphs = len(order)
    font["OS/2"].recalcUnicodeRanges(font)
    font["OS/2"].recalcAvgCharWidth(font)
    # The slices' own modification time, so the same package makes the same file.
    font.recalcTimestamp = False
    font.save(out_path)
    return slices, order, cmap


def verify(out_path, slices, order, cmap):
    """Reads the written font back: every code point of every slice is there, drawn as
    in that slice, and no glyph is missing or doubled."""
    font = TTFont(out_path)
    got = font.getBestCmap()
    if set(got) != set(cmap):
        raise MergeError("the written character map differs from the slices' union")
    if font["maxp"].numGlyphs != len(order) or len(set(font.getGlyphOrder())) != len(order):
        raise MergeError("the written font has another number of glyphs")
    glyf = font["glyf"]
    for name, part in slices:
        pglyf = part["glyf"]
        for cp, g in part.getBestCmap().items():
            if glyph_signature(glyf, got[cp]) != glyph_signature(pglyf, g):
                raise MergeError(f"U+{cp:04X} is drawn differently than in {name}")
    lookups = font["GSUB"].table.LookupList.LookupCount
    family = font["name"].getDebugName(1)
    encoded = len(set(got.values()))
    print(f"{out_path}: family {family}, {len(slices)} slices, {len(got)} code points, "
          f"{len(order)} glyphs ({encoded} encoded, {len(order) - encoded} reached only "
          f"through substitutions or .notdef), {lookups} substitution lookups")


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    folder, out = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    try:
        slices, order, cmap = merge(folder, out)
        # Fresh copies: the merge changed the base slice in place.
        verify(out, load_slices(folder), order, cmap)
    except MergeError as e:
        print(f"merge_font_subsets: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
