#!/usr/bin/perl
# Packs and parses category blocks with Palm::StdAppInfo (Debian's
# libpalm-perl), an independent reader and writer of the standard category
# block, for the category interoperability test.
#
#   std_app_info_tool.pl pack NAME:ID... LAST   the block with these names at
#                                               indices 0, 1, ... and LAST as
#                                               the last handed-out id; hex
#   std_app_info_tool.pl parse HEX              "last N", then one line
#                                               "category INDEX NAME ID" per
#                                               named category
use strict;
use warnings;

use Palm::StdAppInfo;

my $command = shift @ARGV // "";
if ($command eq "pack") {
    my $last = pop @ARGV;
    my $appinfo = {};
    Palm::StdAppInfo::seed_StdAppInfo($appinfo);
    my $index = 0;
    for my $category (@ARGV) {
        my ($name, $id) = split /:/, $category;
        $appinfo->{categories}[$index]{name} = $name;
        $appinfo->{categories}[$index]{id} = $id;
        $index++;
    }
    $appinfo->{lastUniqueID} = $last;
    print unpack("H*", Palm::StdAppInfo::pack_StdAppInfo($appinfo)), "\n";
} elsif ($command eq "parse") {
    my $appinfo = {};
    Palm::StdAppInfo::parse_StdAppInfo($appinfo, pack("H*", shift @ARGV));
    print "last $appinfo->{lastUniqueID}\n";
    for my $index (0 .. 15) {
        my $category = $appinfo->{categories}[$index];
        next unless defined $category->{name} && $category->{name} ne "";
        print "category $index $category->{name} $category->{id}\n";
    }
} else {
    die "usage: $0 pack NAME:ID... LAST | parse HEX\n";
}
