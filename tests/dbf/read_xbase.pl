#!/usr/bin/perl
# Prints a DBF table as Perl XBase reads it, in the fixtures' .expect form. Argument: the .dbf file.
use strict;
use warnings;
use XBase;

binmode STDOUT;
my $t = XBase->new(shift) or die XBase->errstr;
my @names = $t->field_names;
my @types = $t->field_types;
print "# read back by Perl XBase\n";
for my $i (0 .. $t->last_record) {
    my ($deleted, @v) = $t->get_record($i);
    my @cells;
    for my $k (0 .. $#names) {
        my ($val, $type) = ($v[$k], $types[$k]);
        $val =~ s/ +$// if defined $val && $type eq 'C';
        if (!defined $val || $val eq '') { push @cells, "$names[$k]=-"; next; }
        push @cells, "$names[$k]=" . ($type eq 'C' ? 's:' . unpack('H*', $val)
                                    : $type =~ /^[NF]$/ ? "n:$val"
                                    : $type eq 'D' ? "d:$val"
                                    : $type eq 'L' ? 'l:' . ($val ? 'T' : 'F')
                                    : $type eq 'M' ? 'm:' . unpack('H*', $val)
                                    : '?');
    }
    print join("\t", 'rec', $deleted ? 1 : 0, @cells), "\n";
}
