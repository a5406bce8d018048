#!/usr/bin/perl
# Reads and writes handheld database files with Palm::PDB (Debian's
# libpalm-perl), an independent implementation of the file format, so that
# the interoperability test can check our files against it.
#
#   palm_pdb_tool.pl dump FILE        the file as Palm::PDB sees it, one
#                                     field per line (see below)
#   palm_pdb_tool.pl copy IN OUT      load IN and write it again as OUT
#   palm_pdb_tool.pl write LAYOUT OUT   write the database LAYOUT describes
#
# Dump and layout share one line format; numbers are decimal, bytes hex
# ("-" for none):
#   name NAME | attributes N | version N | ctime N | mtime N | baktime N
#   modnum N | type HEX | creator HEX | seed N | appinfo HEX | sort HEX
#   record ATTRIBUTE-BYTE ID HEX      (record databases)
#   resource TYPE-HEX ID HEX          (resource databases)
# Dates are seconds since 1904-01-01; a record's attribute byte is the one
# Palm::PDB would write for it.
use strict;
use warnings;

use Palm::PDB;
use Palm::Raw;

&Palm::PDB::RegisterPRCHandlers("Palm::Raw", "");

my @header_flags = (
    [ResDB => 0x0001], [ReadOnly => 0x0002], [AppInfoDirty => 0x0004],
    [Backup => 0x0008], [OKToInstallNewer => 0x0010], [ResetAfterInstall => 0x0020],
    [CopyPrevention => 0x0040], [Stream => 0x0080], [Hidden => 0x0100],
    [LaunchableData => 0x0200], [Recyclable => 0x0400], [Bundle => 0x0800],
    [Open => 0x8000],
);

sub hex_of { my ($bytes) = @_; return (defined $bytes && length $bytes) ? unpack("H*", $bytes) : "-"; }
sub bytes_of { my ($hex) = @_; return $hex eq "-" ? "" : pack("H*", $hex); }

sub record_byte {
    my ($r) = @_;
    my $a = $r->{attributes};
    my $byte = 0;
    if ($a->{expunged} || $a->{deleted}) {
        $byte |= 0x08 if $a->{archive};
    } else {
        $byte = $r->{category} & 0x0f;
    }
    $byte |= 0x80 if $a->{expunged};
    $byte |= 0x40 if $a->{dirty};
    $byte |= 0x20 if $a->{deleted};
    $byte |= 0x10 if $a->{private};
    return $byte;
}

sub dump_file {
    my ($file) = @_;
    my $pdb = Palm::PDB->new;
    $pdb->Load($file);
    my $flags = 0;
    for my $f (@header_flags) { $flags |= $f->[1] if $pdb->{attributes}{$f->[0]}; }
    my $epoch = Palm::PDB::EPOCH_1904();
    print "name $pdb->{name}\n";
    print "attributes $flags\n";
    print "version $pdb->{version}\n";
    print "ctime ", $pdb->{ctime} + $epoch, "\n";
    print "mtime ", $pdb->{mtime} + $epoch, "\n";
    print "baktime ", $pdb->{baktime} + $epoch, "\n";
    print "modnum $pdb->{modnum}\n";
    print "type ", hex_of($pdb->{type}), "\n";
    print "creator ", hex_of($pdb->{creator}), "\n";
    print "seed $pdb->{uniqueIDseed}\n";
    print "appinfo ", hex_of($pdb->{appinfo}), "\n";
    print "sort ", hex_of($pdb->{sort}), "\n";
    if ($flags & 0x0001) {
        for my $r (@{$pdb->{resources}}) {
            print "resource ", hex_of($r->{type}), " $r->{id} ", hex_of($r->{data}), "\n";
        }
    } else {
        for my $r (@{$pdb->{records}}) {
            print "record ", record_byte($r), " $r->{id} ", hex_of($r->{data}), "\n";
        }
    }
}

sub write_layout {
    my ($layout, $out) = @_;
    open(my $in, "<", $layout) or die "cannot read $layout: $!";
    my $pdb = Palm::Raw->new;
    my $epoch = Palm::PDB::EPOCH_1904();
    $pdb->{records} = [];
    $pdb->{resources} = [];
    while (my $line = <$in>) {
        chomp $line;
        my ($key, @values) = split / /, $line;
        next unless defined $key;
        if ($key eq "name") { $pdb->{name} = $values[0]; }
        elsif ($key eq "attributes") {
            for my $f (@header_flags) { $pdb->{attributes}{$f->[0]} = 1 if $values[0] & $f->[1]; }
        }
        elsif ($key eq "version") { $pdb->{version} = $values[0]; }
        elsif ($key =~ /^(ctime|mtime|baktime)$/) { $pdb->{$key} = $values[0] - $epoch; }
        elsif ($key eq "modnum") { $pdb->{modnum} = $values[0]; }
        elsif ($key eq "type" || $key eq "creator") { $pdb->{$key} = bytes_of($values[0]); }
        elsif ($key eq "seed") { $pdb->{uniqueIDseed} = $values[0]; }
        elsif ($key eq "appinfo") { $pdb->{appinfo} = bytes_of($values[0]); }
        elsif ($key eq "sort") { $pdb->{sort} = bytes_of($values[0]); }
        elsif ($key eq "record") {
            my ($byte, $id, $hex) = @values;
            my $r = { id => $id, data => bytes_of($hex), attributes => {} };
            $r->{attributes}{expunged} = 1 if $byte & 0x80;
            $r->{attributes}{dirty} = 1 if $byte & 0x40;
            $r->{attributes}{deleted} = 1 if $byte & 0x20;
            $r->{attributes}{private} = 1 if $byte & 0x10;
            if ($byte & 0xa0) {
                $r->{attributes}{archive} = 1 if $byte & 0x08;
                $r->{category} = 0;
            } else {
                $r->{category} = $byte & 0x0f;
            }
            push @{$pdb->{records}}, $r;
        }
        elsif ($key eq "resource") {
            my ($type, $id, $hex) = @values;
            push @{$pdb->{resources}}, { type => bytes_of($type), id => $id, data => bytes_of($hex) };
        }
        else { die "unknown layout line: $line"; }
    }
    close $in;
    $pdb->Write($out);
}

my $command = shift @ARGV // "";
if ($command eq "dump" && @ARGV == 1) { dump_file($ARGV[0]); }
elsif ($command eq "copy" && @ARGV == 2) {
    my $pdb = Palm::PDB->new;
    $pdb->Load($ARGV[0]);
    $pdb->Write($ARGV[1]);
}
elsif ($command eq "write" && @ARGV == 2) { write_layout(@ARGV); }
else { die "usage: palm_pdb_tool.pl dump FILE | copy IN OUT | write LAYOUT OUT\n"; }
