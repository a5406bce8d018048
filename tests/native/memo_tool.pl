#!/usr/bin/perl
# A memo database on both sides of a mirror, for the mirror's
# interoperability test and its Wine scenario: the handheld file is written,
# changed and read with Palm::Memo (Debian's libpalm-perl, an independent
# implementation of the handheld format), the desktop database file with a
# reader and writer of its own below (little-endian: an 84-byte header, the
# application- and sort-information blocks, 40-byte record heads).
#
#   memo_tool.pl write-handheld FILE   a memo database with three categories
#   memo_tool.pl edit-handheld FILE    the handheld's round of changes
#   memo_tool.pl edit-desktop FILE     the desktop's round of changes
#   memo_tool.pl dump-handheld FILE    the memo database as Palm::Memo reads it
#   memo_tool.pl dump-desktop FILE     the desktop file: categories, records
#
# Both dumps print one line per fact, in a fixed order:
#   category INDEX ID NAME        (none for a file without the block)
#   appdata HEX                      (the application's part after the categories)
#   memo CATEGORY FLAGS TEXT         (FLAGS: p private, d deleted, a archived, m modified, - none)
use strict;
use warnings;

use Palm::PDB;
use Palm::Memo;

sub memo {
    my ($pdb, $category, $text, %flags) = @_;
    my $record = $pdb->append_Record;
    $record->{category} = $category;
    $record->{data} = $text;
    $record->{attributes}{private} = 1 if $flags{private};
    $record->{attributes}{dirty} = 1 if $flags{dirty};
    return $record;
}

sub find_memo {
    my ($pdb, $text) = @_;
    for my $record (@{ $pdb->{records} }) { return $record if $record->{data} eq $text; }
    die "no memo '$text'\n";
}

sub load_handheld {
    my ($file) = @_;
    my $pdb = Palm::PDB->new;
    $pdb->Load($file);
    return $pdb;
}

# Dates fixed, so that two runs write the same file.
sub save_handheld {
    my ($pdb, $file) = @_;
    $pdb->{ctime} = $pdb->{mtime} = 1700000000;
    $pdb->{baktime} = 0;
    $pdb->Write($file);
}

sub write_handheld {
    my ($file) = @_;
    my $pdb = Palm::Memo->new;
    my $categories = $pdb->{appinfo}{categories};
    $categories->[1] = { name => "Business", id => 1, renamed => 0 };
    $categories->[2] = { name => "Personal", id => 2, renamed => 0 };
    $pdb->{appinfo}{sortOrder} = 0;
    # A new database: every memo as the handheld's application left it.
    memo($pdb, 0, "Shopping list\nbread\nmilk", dirty => 1);
    memo($pdb, 1, "Call the bank", dirty => 1);
    memo($pdb, 1, "Quarterly report due", dirty => 1);
    memo($pdb, 2, "Door code 4711", private => 1, dirty => 1);
    memo($pdb, 2, "Old note", dirty => 1);
    memo($pdb, 2, "Archive me", dirty => 1);
    save_handheld($pdb, $file);
}

# On the handheld: a memo changed, one added, one deleted with the archive
# request, a category added, the application's sort order changed.
sub edit_handheld {
    my ($file) = @_;
    my $pdb = load_handheld($file);
    my $changed = find_memo($pdb, "Shopping list\nbread\nmilk");
    $changed->{data} = "Shopping list\nbread\nmilk\neggs";
    $changed->{attributes}{dirty} = 1;
    my $archived = find_memo($pdb, "Archive me");
    $archived->{attributes}{expunged} = 1;
    $archived->{attributes}{archive} = 1;
    $archived->{attributes}{dirty} = 1;
    $pdb->{appinfo}{categories}[3] = { name => "Travel", id => 20, renamed => 1 };
    $pdb->{appinfo}{lastUniqueID} = 20;
    memo($pdb, 3, "Pack the passport", dirty => 1);
    $pdb->{appinfo}{sortOrder} = 1;
    save_handheld($pdb, $file);
}

sub dump_handheld {
    my ($file) = @_;
    my $pdb = load_handheld($file);
    my $categories = $pdb->{appinfo}{categories};
    for my $i (0 .. 15) {
        my $c = $categories->[$i];
        next unless defined $c->{name} && length $c->{name};
        print "category $i $c->{id} $c->{name}\n";
    }
    print "appdata ", unpack("H*", $pdb->{appinfo}{other} // ""), "\n";
    my @lines;
    for my $r (@{ $pdb->{records} }) {
        my $a = $r->{attributes};
        my $flags = ($a->{private} ? "p" : "") . ($a->{expunged} ? "d" : "") . ($a->{archive} ? "a" : "")
            . ($a->{dirty} ? "m" : "");
        push @lines, sprintf("memo %d %s %s", $r->{category} // 0, $flags eq "" ? "-" : $flags, escape($r->{data}));
    }
    print "$_\n" for sort @lines;
}

sub escape {
    my ($text) = @_;
    $text =~ s/\\/\\\\/g;
    $text =~ s/\n/\\n/g;
    $text =~ s/\0/\\0/g;
    return $text;
}

# --- The desktop database file --------------------------------------------

sub read_desktop {
    my ($file) = @_;
    open(my $in, "<:raw", $file) or die "cannot open $file: $!\n";
    local $/;
    my $bytes = <$in>;
    close $in;
    my %db = (header => substr($bytes, 0, 84));
    my ($count, $appSize, $sortSize) = unpack("V V V", substr($bytes, 72, 12));
    my $at = 84;
    $db{appinfo} = substr($bytes, $at, $appSize);
    $at += $appSize;
    $db{sort} = substr($bytes, $at, $sortSize);
    $at += $sortSize;
    $db{records} = [];
    for (1 .. $count) {
        my ($size, $tag, $offset, undef, $id, undef, $attributes, undef, $category, undef, $length) =
            unpack("V V V V V V v v V V V", substr($bytes, $at, 40));
        push @{ $db{records} },
            { id => $id, attributes => $attributes, category => $category, data => substr($bytes, $at + 40, $length) };
        $at += $size;
    }
    return \%db;
}

sub write_desktop {
    my ($db, $file) = @_;
    my $header = $db->{header};
    substr($header, 72, 12) = pack("V V V", scalar @{ $db->{records} }, length $db->{appinfo}, length $db->{sort});
    my $bytes = $header . $db->{appinfo} . $db->{sort};
    for my $r (@{ $db->{records} }) {
        $bytes .= pack("V V V V V V v v V V V", 40 + length $r->{data}, 0x1002, 40, 0, $r->{id}, 0, $r->{attributes},
            0, $r->{category}, 0, length $r->{data}) . $r->{data};
    }
    open(my $out, ">:raw", $file) or die "cannot write $file: $!\n";
    print $out $bytes;
    close $out or die "cannot write $file: $!\n";
}

# The application-information block's data: its length at 48, the data
# from 56 on; the category block is its first 276 bytes.
sub app_data {
    my ($db) = @_;
    my $length = unpack("V", substr($db->{appinfo}, 48, 4));
    return substr($db->{appinfo}, 56, $length);
}

sub find_desktop {
    my ($db, $text) = @_;
    for my $r (@{ $db->{records} }) { return $r if $r->{data} eq "$text\0"; }
    die "no desktop record '$text'\n";
}

# On the desktop: a memo changed, one added (id 0: the handheld names it),
# one deleted, a category renamed (marked edited).
sub edit_desktop {
    my ($file) = @_;
    my $db = read_desktop($file);
    my $changed = find_desktop($db, "Call the bank");
    $changed->{data} = "Call the bank before noon\0";
    $changed->{attributes} |= 0x01;
    find_desktop($db, "Old note")->{attributes} |= 0x02;
    push @{ $db->{records} }, { id => 0, attributes => 0x01, category => 2, data => "Desktop memo\0" };
    my $categories = substr($db->{appinfo}, 56, 276);
    substr($categories, 2 + 16 * 1, 16) = pack("a16", "Work");
    substr($categories, 0, 2) = pack("n", unpack("n", substr($categories, 0, 2)) | 1 << 1);
    substr($db->{appinfo}, 56, 276) = $categories;
    write_desktop($db, $file);
}

sub dump_desktop {
    my ($file) = @_;
    my $db = read_desktop($file);
    # An archive file made by the synchronizer has no block.
    if (length $db->{appinfo}) {
        my $data = app_data($db);
        my $categories = substr($data, 0, 276);
        for my $i (0 .. 15) {
            my $name = unpack("Z16", substr($categories, 2 + 16 * $i, 16));
            next unless length $name;
            printf "category %d %d %s\n", $i, unpack("C", substr($categories, 258 + $i, 1)), $name;
        }
        print "appdata ", unpack("H*", substr($data, 276)), "\n";
    }
    my @lines;
    for my $r (@{ $db->{records} }) {
        my $a = $r->{attributes};
        my $flags = ($a & 0x10 ? "p" : "") . ($a & 0x02 ? "d" : "") . ($a & 0x04 ? "a" : "") . ($a & 0x01 ? "m" : "");
        (my $text = $r->{data}) =~ s/\0$//;
        push @lines, sprintf("memo %d %s %s", $r->{category}, $flags eq "" ? "-" : $flags, escape($text));
    }
    print "$_\n" for sort @lines;
}

my %commands = (
    "write-handheld" => \&write_handheld,
    "edit-handheld" => \&edit_handheld,
    "dump-handheld" => \&dump_handheld,
    "edit-desktop" => \&edit_desktop,
    "dump-desktop" => \&dump_desktop,
);
my ($command, $file) = @ARGV;
die "usage: memo_tool.pl write-handheld|edit-handheld|dump-handheld|edit-desktop|dump-desktop FILE\n"
    unless defined $file && $commands{$command};
$commands{$command}->($file);
